#pragma once

#include "kit/swipe_right_state.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// Watches the pointer events that reach the items inside it, without taking
// them (the media pager and the page still receive them), and reports a
// swipe to the right that starts on the pager's first page.
class SwipeRightArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(int pageIndex READ pageIndex WRITE setPageIndex NOTIFY pageIndexChanged)
  Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY disabledChanged)

 public:
  explicit SwipeRightArea(QQuickItem* parent = nullptr);

  int pageIndex() const { return pageIndex_; }
  void setPageIndex(int index);
  bool disabled() const { return disabled_; }
  void setDisabled(bool disabled);

 Q_SIGNALS:
  void pageIndexChanged();
  void disabledChanged();
  void swipedRight();

 protected:
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;

 private:
  void observe(QEvent* event);

  SwipeRightState state_;
  int pageIndex_ = 0;
  bool disabled_ = false;
};

}  // namespace quorvel
