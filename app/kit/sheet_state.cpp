/*
 * Ends a bottom sheet once and prepares its content: close and dismiss both lead to finish, which
 * settles the state before it emits closed.
 */
#include "kit/sheet_state.h"

namespace quorvel {

SheetState::SheetState(Kind kind, QQmlComponent* content, QVariantMap properties, QObject* parent, bool transparent)
    : QObject(parent), kind_(kind), content_(content), properties_(std::move(properties)),
      transparent_(kind == Kind::app && transparent) {
  if (kind_ == Kind::draggable) drag_ = new DraggableSheetState(this);
}

void SheetState::close(const QVariant& result) { finish(result); }

void SheetState::dismiss() { finish(std::nullopt); }

void SheetState::prepareContent(QObject* item) {
  if (!item) return;
  for (auto it = properties_.cbegin(); it != properties_.cend(); ++it) item->setProperty(it.key().toUtf8().constData(), *it);
  // setProperty would add a dynamic property to content that declares no `sheet`, hence the check.
  if (item->metaObject()->indexOfProperty("sheet") >= 0) item->setProperty("sheet", QVariant::fromValue<QObject*>(this));
}

void SheetState::finish(std::optional<QVariant> result) {
  // The first outcome wins: a dismiss after close changes nothing.
  if (!open_) return;
  open_ = false;
  result_ = std::move(result);
  // Animations stop with the sheet.
  if (drag_) drag_->setAttached(false);
  Q_EMIT closed();
}

}  // namespace quorvel
