/*
 * Runs a first-in, first-out queue of snack bars with at most one current. The show helpers build
 * a SnackBar for show, which queues it and calls showNext only when nothing is showing. Timer
 * expiry, hideCurrent and triggerAction also end in showNext, the one place that replaces the
 * current snack bar together with its timer, progress connection and serial. The getters read the
 * current snack bar and fall back to empty, false or zero values when there is none.
 */
#include "kit/snack_bar_controller.h"

#include "core/async/clock.h"

#include <QMetaEnum>

namespace quorvel {

SnackBarController::SnackBarController(QObject* parent) : QObject(parent) {}

SnackBarController::~SnackBarController() { QObject::disconnect(progressConnection_); }

void SnackBarController::showSnackMessage(const QString& message) {
  show({.kind = SnackBar::Kind::message, .message = message});
}

void SnackBarController::showToastMessage(const QString& message) {
  show({.kind = SnackBar::Kind::toast, .message = message});
}

void SnackBarController::showActionSnackBar(const QString& message, std::optional<QString> actionLabel,
                                            std::function<void()> onAction) {
  show({.kind = SnackBar::Kind::action,
        .message = message,
        .actionLabel = std::move(actionLabel),
        .onAction = std::move(onAction)});
}

void SnackBarController::showSnackBarWithAction(const QString& message, const QString& actionLabel,
                                                std::function<void()> onAction) {
  show({.kind = SnackBar::Kind::withAction,
        .message = message,
        .actionLabel = actionLabel,
        .onAction = std::move(onAction)});
}

void SnackBarController::showErrorSnackBar(const QString& message, std::function<void()> onAction,
                                           const QString& actionLabel) {
  show({.kind = SnackBar::Kind::error,
        .message = message,
        .actionLabel = actionLabel,
        .onAction = std::move(onAction)});
}

void SnackBarController::showProgressSnackBar(const QString& message, SnackBarProgress* progress) {
  show({.kind = SnackBar::Kind::progress, .message = message, .progress = progress});
}

void SnackBarController::show(SnackBar snackBar) {
  // Even with nothing showing, the snack bar passes through the queue, so showNext stays the only
  // way to become current.
  queue_.push_back(std::move(snackBar));
  Q_EMIT queueChanged();
  if (!current_) showNext();
}

std::function<void()> SnackBarController::callbackFromView(const QJSValue& callback) {
  // A view may leave the callback out; the empty function returned here is what triggerAction
  // tests for before calling.
  if (!callback.isCallable()) return {};
  return [callback]() mutable { callback.call(); };
}

void SnackBarController::showActionSnackBarFromView(const QString& message, const QVariant& actionLabel,
                                                    const QJSValue& onAction) {
  std::optional<QString> label;
  // Undefined or null from a view must stay "no label". Converted to an empty string it would
  // count as set, and the snack bar would show an action and persist.
  if (actionLabel.isValid() && !actionLabel.isNull()) label = actionLabel.toString();
  showActionSnackBar(message, label, callbackFromView(onAction));
}

void SnackBarController::showSnackBarWithActionFromView(const QString& message, const QString& actionLabel,
                                                        const QJSValue& onAction) {
  showSnackBarWithAction(message, actionLabel, callbackFromView(onAction));
}

void SnackBarController::showErrorSnackBarFromView(const QString& message, const QJSValue& onAction,
                                                   const QString& actionLabel) {
  showErrorSnackBar(message, callbackFromView(onAction), actionLabel);
}

void SnackBarController::showNext() {
  // The old timer has to go first: when a snack bar is hidden early, its remaining time would
  // otherwise cut the next one short.
  timer_.cancel();
  QObject::disconnect(progressConnection_);
  current_.reset();
  // Counts every change of the current snack bar, including the change to none, so triggerAction
  // can tell whether the one it started with is still showing.
  ++serial_;
  if (!queue_.empty()) {
    current_ = std::move(queue_.front());
    queue_.pop_front();
    Q_EMIT queueChanged();
    if (!current_->persists()) {
      timer_ = core::clock().singleShot(current_->duration(), [this] { hideCurrent(); });
    }
    // The pointer is null for other kinds, and also when the progress object was destroyed while
    // the snack bar waited.
    if (current_->progress) {
      progressConnection_ = connect(current_->progress, &SnackBarProgress::valueChanged, this,
                                    &SnackBarController::progressChanged);
    }
  }
  // Emitted for an empty queue too, so that the view clears what it showed.
  Q_EMIT currentChanged();
  Q_EMIT widthChanged();
  Q_EMIT progressChanged();
}

void SnackBarController::hideCurrent() {
  if (!current_) return;
  showNext();
}

void SnackBarController::triggerAction() {
  if (!current_ || !current_->showsAction()) return;
  // A copy, because hiding resets current_ and destroys the stored function, either before the
  // call below or during it when the action itself hides the snack bar.
  auto action = current_->onAction;
  if (current_->kind == SnackBar::Kind::error) {
    hideCurrent();
    if (action) action();
    return;
  }
  // The action may queue another snack bar; it waits behind this one, which
  // is hidden right after.
  const quint64 shown = serial_;
  if (action) action();
  // If the action already hid its snack bar, serial_ has moved on, say from 7 to 8, and a second
  // hide would drop the next one unseen.
  if (current_ && serial_ == shown) hideCurrent();
}

QString SnackBarController::kindName() const {
  if (!current_) return {};
  return QString::fromLatin1(QMetaEnum::fromType<SnackBar::Kind>().valueToKey(int(current_->kind)));
}

QString SnackBarController::message() const { return current_ ? current_->message : QString(); }

QString SnackBarController::paletteName() const {
  if (!current_) return {};
  return QString::fromLatin1(QMetaEnum::fromType<SnackBar::Palette>().valueToKey(int(current_->palette())));
}

bool SnackBarController::showsAction() const { return current_ && current_->showsAction(); }

QString SnackBarController::actionLabel() const {
  return current_ && current_->actionLabel ? *current_->actionLabel : QString();
}

bool SnackBarController::hasCloseButton() const { return current_ && current_->hasCloseButton(); }

bool SnackBarController::persists() const { return current_ && current_->persists(); }

double SnackBarController::messageEndPadding() const {
  return current_ ? current_->messageEndPadding() : 0;
}

void SnackBarController::setHostWidth(double width) {
  // qFuzzyCompare compares relative to the size of its arguments and does not work against 0, the
  // initial width, so both sides are shifted by 1.
  if (qFuzzyCompare(width + 1, hostWidth_ + 1)) return;
  hostWidth_ = width;
  Q_EMIT hostWidthChanged();
  Q_EMIT widthChanged();
}

double SnackBarController::width() const { return current_ ? current_->widthOn(hostWidth_) : 0; }

QVariant SnackBarController::progress() const {
  if (!current_ || !current_->progress) return {};
  return current_->progress->value();
}

QString SnackBarController::percentText() const {
  if (!current_ || !current_->progress) return {};
  return progressPercentText(current_->progress->fraction());
}

}  // namespace quorvel
