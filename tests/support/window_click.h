#pragma once

// A left click at the centre of an item of a Qt Quick window, as the UI
// fixtures make it.

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace quorvel::testing {

// Positioners lay out new children when the window polishes, before its next
// frame: until then they all sit at the top, and the last one would take a
// click aimed at the first. A pending polish runs first, by a grab, which runs
// no events that could replace the item.
inline void clickCentreOf(QQuickWindow* window, QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  const QPointer<QQuickItem> target(item);
  if (QQuickTest::qIsPolishScheduled(window)) window->grabWindow();
  ASSERT_FALSE(target.isNull()) << "the item went away while the window was laid out";
  const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
}

}  // namespace quorvel::testing
