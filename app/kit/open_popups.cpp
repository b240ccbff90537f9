#include "kit/open_popups.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

int openPopupCount() {
  int count = 0;
  for (QWindow* window : QGuiApplication::allWindows()) {
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow || !quickWindow->isVisible() || !quickWindow->contentItem()) continue;
    // An open popup's item lies in the window's overlay, a child of its content item.
    for (QQuickItem* layer : quickWindow->contentItem()->childItems()) {
      if (!layer->inherits("QQuickOverlay")) continue;
      for (QQuickItem* item : layer->childItems()) {
        if (item->isVisible() && item->inherits("QQuickPopupItem")) ++count;
      }
    }
  }
  return count;
}

}  // namespace quorvel
