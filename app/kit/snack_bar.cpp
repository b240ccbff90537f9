/*
 * Derives a snack bar's look, width and lifetime from its kind, and for the action kind also from
 * whether a label is set.
 */
#include "kit/snack_bar.h"

#include <algorithm>

namespace quorvel {

using namespace std::chrono_literals;

SnackBar::Palette SnackBar::palette() const {
  switch (kind) {
    case Kind::message:
      return Palette::primary;
    case Kind::toast:
    case Kind::withAction:
      return Palette::error;
    case Kind::action:
      return Palette::snackBarTheme;
    case Kind::error:
      return Palette::standardRed;
    case Kind::progress:
      return Palette::primaryWhite;
  }
  return Palette::primary;
}

double SnackBar::widthOn(double hostWidth) const {
  if (kind == Kind::toast || kind == Kind::withAction) return fixedWidth;
  // A host 400 wide gives 370; one narrower than both margins gives 0, not a negative width.
  return std::max(0.0, hostWidth - 2 * horizontalMargin);
}

double SnackBar::messageEndPadding() const {
  switch (kind) {
    case Kind::message:
    case Kind::error:
    case Kind::progress:
      return 48;
    case Kind::toast:
      return 33;
    case Kind::action:
    case Kind::withAction:
      return 0;
  }
  return 0;
}

// For a snack bar that persists the controller starts no timer, so this value goes unused there.
std::chrono::milliseconds SnackBar::duration() const { return kind == Kind::progress ? 300s : 4s; }

bool SnackBar::persists() const {
  // An action snack bar without a label offers nothing to tap, so it times out after 4 s.
  return kind == Kind::withAction || (kind == Kind::action && actionLabel.has_value());
}

bool SnackBar::hasCloseButton() const { return kind == Kind::message || kind == Kind::toast; }

bool SnackBar::showsAction() const { return actionLabel.has_value(); }

}  // namespace quorvel
