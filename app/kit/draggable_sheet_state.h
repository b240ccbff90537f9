#pragma once

#include "core/async/timer_handle.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The size of a draggable sheet as a share of the window height: it opens at
// 0.8, snaps between 0.8 and 1.0 and grows to full height when the on-screen
// keyboard opens. The handle strip drives it; its animations run on clock()
// (300 ms, fast-out-slow-in) so that tests advance time.
class DraggableSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(double size READ size NOTIFY sizeChanged)
  Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY isAnimatingChanged)
  Q_PROPERTY(bool attached READ attached WRITE setAttached NOTIFY attachedChanged)
  Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY windowHeightChanged)
  Q_PROPERTY(double keyboardInset READ keyboardInset WRITE setKeyboardInset NOTIFY keyboardInsetChanged)

 public:
  static constexpr double initialSize = 0.8;
  static constexpr double minSize = 0.79;
  static constexpr double maxSize = 1.0;
  static constexpr int animationMs = 300;
  static constexpr int frameMs = 10;

  explicit DraggableSheetState(QObject* parent = nullptr);

  double size() const { return size_; }
  bool isAnimating() const { return animating_; }
  bool attached() const { return attached_; }
  void setAttached(bool attached);
  double windowHeight() const { return windowHeight_; }
  void setWindowHeight(double height);
  double keyboardInset() const { return keyboardInset_; }
  void setKeyboardInset(double inset);

  // A vertical drag of the handle strip by dy logical pixels (down positive).
  Q_INVOKABLE void dragUpdate(double dy);
  // The end of a handle drag with its vertical velocity (down positive).
  Q_INVOKABLE void dragEnd(double velocityY);
  // Animates to a size unless detached or already animating.
  Q_INVOKABLE void animateTo(double target);

 Q_SIGNALS:
  void sizeChanged();
  void isAnimatingChanged();
  void attachedChanged();
  void windowHeightChanged();
  void keyboardInsetChanged();

 private:
  void setSize(double size);
  void applyKeyboardRule();

  double size_ = initialSize;
  bool animating_ = false;
  bool attached_ = true;
  double windowHeight_ = 0;
  double keyboardInset_ = 0;
  double from_ = 0;
  double target_ = 0;
  qint64 elapsedMs_ = 0;
  QEasingCurve curve_;
  core::TimerHandle ticker_;
};

}  // namespace quorvel
