#pragma once

#include "core/async/timer_handle.h"
#include "kit/snack_bar.h"

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>

namespace quorvel {

// The snack-bar host of a window: shows one snack bar at a time at the bottom
// and lets the next wait until the current one has gone. A snack bar leaves
// when its duration ends on clock() (unless it persists), when it is hidden
// (close button, swipe, its owner) or when its action runs.
//
// The show* helpers never remove what is showing; they queue.
class SnackBarController : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
  Q_PROPERTY(QString kind READ kindName NOTIFY currentChanged)
  Q_PROPERTY(QString message READ message NOTIFY currentChanged)
  Q_PROPERTY(QString palette READ paletteName NOTIFY currentChanged)
  Q_PROPERTY(bool showsAction READ showsAction NOTIFY currentChanged)
  Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
  Q_PROPERTY(bool hasCloseButton READ hasCloseButton NOTIFY currentChanged)
  Q_PROPERTY(bool persists READ persists NOTIFY currentChanged)
  Q_PROPERTY(double messageEndPadding READ messageEndPadding NOTIFY currentChanged)
  // The host's width; the snack bar's width follows from it.
  Q_PROPERTY(double hostWidth READ hostWidth WRITE setHostWidth NOTIFY hostWidthChanged)
  Q_PROPERTY(double width READ width NOTIFY widthChanged)
  // The current progress: null while unknown or not a progress snack bar.
  Q_PROPERTY(QVariant progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(QString percentText READ percentText NOTIFY progressChanged)
  Q_PROPERTY(int waiting READ waiting NOTIFY queueChanged)

 public:
  explicit SnackBarController(QObject* parent = nullptr);
  ~SnackBarController() override;

  // The six helpers. Texts come already translated.
  void showSnackMessage(const QString& message);
  void showToastMessage(const QString& message);
  void showActionSnackBar(const QString& message, std::optional<QString> actionLabel = std::nullopt,
                          std::function<void()> onAction = {});
  void showSnackBarWithAction(const QString& message, const QString& actionLabel,
                              std::function<void()> onAction);
  void showErrorSnackBar(const QString& message, std::function<void()> onAction,
                         const QString& actionLabel);
  void showProgressSnackBar(const QString& message, SnackBarProgress* progress);

  // Queues any snack bar.
  void show(SnackBar snackBar);

  // Forms for the views.
  Q_INVOKABLE void showSnackMessageFromView(const QString& message) { showSnackMessage(message); }
  Q_INVOKABLE void showToastMessageFromView(const QString& message) { showToastMessage(message); }
  Q_INVOKABLE void showActionSnackBarFromView(const QString& message, const QVariant& actionLabel,
                                              const QJSValue& onAction);
  Q_INVOKABLE void showSnackBarWithActionFromView(const QString& message, const QString& actionLabel,
                                                  const QJSValue& onAction);
  Q_INVOKABLE void showErrorSnackBarFromView(const QString& message, const QJSValue& onAction,
                                             const QString& actionLabel);
  Q_INVOKABLE void showProgressSnackBarFromView(const QString& message, SnackBarProgress* progress) {
    showProgressSnackBar(message, progress);
  }

  // Removes the current snack bar (close button, swipe, its owner); the next
  // waiting one appears.
  Q_INVOKABLE void hideCurrent();
  // The action of the current snack bar: for `error` the hide comes before the
  // callback, otherwise after it.
  Q_INVOKABLE void triggerAction();

  const std::optional<SnackBar>& current() const { return current_; }
  bool showing() const { return current_.has_value(); }
  QString kindName() const;
  QString message() const;
  QString paletteName() const;
  bool showsAction() const;
  QString actionLabel() const;
  bool hasCloseButton() const;
  bool persists() const;
  double messageEndPadding() const;
  double hostWidth() const { return hostWidth_; }
  void setHostWidth(double width);
  double width() const;
  QVariant progress() const;
  QString percentText() const;
  int waiting() const { return static_cast<int>(queue_.size()); }

 Q_SIGNALS:
  void currentChanged();
  void hostWidthChanged();
  void widthChanged();
  void progressChanged();
  void queueChanged();

 private:
  void showNext();
  std::function<void()> callbackFromView(const QJSValue& callback);

  std::optional<SnackBar> current_;
  std::deque<SnackBar> queue_;
  core::TimerHandle timer_;
  QMetaObject::Connection progressConnection_;
  double hostWidth_ = 0;
  quint64 serial_ = 0;
};

}  // namespace quorvel
