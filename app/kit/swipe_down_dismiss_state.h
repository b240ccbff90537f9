#pragma once

#include "core/async/timer_handle.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The state of SwipeDownToDismiss: how far the view has been dragged down and
// whether it is dismissed. A drag that ends quickly enough (flingVelocity) or
// far enough (the larger of minDismissDistance and dismissFraction of the
// height) dismisses it, once; any other end springs it back in 200 ms
// (ease-out) on clock().
class SwipeDownDismissState : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
  Q_PROPERTY(double opacity READ opacity NOTIFY offsetChanged)
  Q_PROPERTY(bool dismissed READ dismissed NOTIFY dismissedChanged)
  Q_PROPERTY(double height READ height WRITE setHeight NOTIFY settingsChanged)
  Q_PROPERTY(double dismissFraction MEMBER dismissFraction_ NOTIFY settingsChanged)
  Q_PROPERTY(double minDismissDistance MEMBER minDismissDistance_ NOTIFY settingsChanged)
  Q_PROPERTY(double flingVelocity MEMBER flingVelocity_ NOTIFY settingsChanged)
  Q_PROPERTY(bool fade MEMBER fade_ NOTIFY settingsChanged)

 public:
  static constexpr int springBackMs = 200;
  static constexpr int frameMs = 10;

  explicit SwipeDownDismissState(QObject* parent = nullptr);

  double offset() const { return offset_; }
  double opacity() const;
  bool dismissed() const { return dismissed_; }
  double height() const { return height_; }
  void setHeight(double height);
  // The distance a slow drag must reach; an unbounded or undefined height counts as 0.
  double threshold() const;

  Q_INVOKABLE void dragStart();
  // dy in logical pixels, down positive.
  Q_INVOKABLE void dragUpdate(double dy);
  // The vertical velocity at the end, in logical pixels per second.
  Q_INVOKABLE void dragEnd(double velocityY);
  Q_INVOKABLE void dragCancel();

 Q_SIGNALS:
  void offsetChanged();
  void dismissedChanged();
  void settingsChanged();
  // Emitted at most once.
  void dismissRequested();

 private:
  void setOffset(double offset);
  void dismiss();
  void springBack();

  double offset_ = 0;
  bool dismissed_ = false;
  double height_ = 0;
  double dismissFraction_ = 0.2;
  double minDismissDistance_ = 96;
  double flingVelocity_ = 800;
  bool fade_ = true;
  double from_ = 0;
  qint64 elapsedMs_ = 0;
  QEasingCurve curve_;
  core::TimerHandle ticker_;
};

}  // namespace quorvel
