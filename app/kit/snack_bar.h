#pragma once

#include "kit/snack_bar_progress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

// One snack bar waiting in, or shown by, a SnackBarController. The kind fixes
// its colours, width, duration and controls.
struct SnackBar {
  Q_GADGET

 public:
  enum class Kind {
    message,     // neutral notice in the primary colour, with a close button
    toast,       // failure without action in the error colour, 344 wide, close button
    action,      // notice in the snack-bar theme colours, optional action
    withAction,  // failure with an action in the error colour, 344 wide
    error,       // failure in the standard red with a button inside the content
    progress,    // running job with its percentage and a spinner, no close control
  };
  Q_ENUM(Kind)

  // Colours taken from the theme by the view.
  enum class Palette { primary, error, snackBarTheme, standardRed, primaryWhite };
  Q_ENUM(Palette)

  Kind kind = Kind::message;
  QString message;
  // Shown only when set; for `error` it labels the button inside the content.
  std::optional<QString> actionLabel;
  std::function<void()> onAction;
  QPointer<SnackBarProgress> progress;

  // Width of toast and withAction snack bars on every window size.
  static constexpr double fixedWidth = 344;
  // Margins of a floating snack bar that takes the window's width.
  static constexpr double horizontalMargin = 15;

  Palette palette() const;
  // The width on a host of the given width.
  double widthOn(double hostWidth) const;
  // Space kept free at the end of the message.
  double messageEndPadding() const;
  std::chrono::milliseconds duration() const;
  // Stays until its action is used or it is dismissed.
  bool persists() const;
  bool hasCloseButton() const;
  bool showsAction() const;
};

}  // namespace quorvel
