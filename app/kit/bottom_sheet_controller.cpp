/*
 * Keeps the stack of open sheets in two places, sheets_ for the logic and model_ for the view,
 * which must change together. Every sheet enters through add(), which also connects the handler
 * that takes it out of both and deletes it once it signals closed. The show calls wait for that
 * end in endOf(), while the open calls hand the sheet back at once.
 */
#include "kit/bottom_sheet_controller.h"

#include "core/async/signal_wait.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace quorvel {

QVariant SheetListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::UserRole || !index.isValid() || index.row() >= rows_.size()) return {};
  return QVariant::fromValue(static_cast<QObject*>(rows_.at(index.row())));
}

void SheetListModel::append(SheetState* sheet) {
  // First and last row are both the old size, as one row is added at the end. The begin call has
  // to come before the list changes.
  beginInsertRows({}, int(rows_.size()), int(rows_.size()));
  rows_.append(sheet);
  endInsertRows();
}

void SheetListModel::remove(SheetState* sheet) {
  const qsizetype row = rows_.indexOf(sheet);
  // An unknown sheet is ignored, since beginRemoveRows needs a valid row.
  if (row < 0) return;
  beginRemoveRows({}, int(row), int(row));
  rows_.removeAt(row);
  endRemoveRows();
}

BottomSheetController::BottomSheetController(QObject* parent) : QObject(parent) {}

SheetState* BottomSheetController::add(SheetState::Kind kind, QQmlComponent* content, QVariantMap properties,
                                      bool transparent) {
  auto* sheet = new SheetState(kind, content, std::move(properties), this, transparent);
  sheets_.push_back(sheet);
  model_.append(sheet);
  connect(sheet, &SheetState::closed, this, [this, sheet] {
    // The sheet leaves both lists before sheetsChanged, so a waiting endOf() finds it gone. It is
    // still emitting closed here, so it is deleted later, not at once.
    sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), sheet), sheets_.end());
    model_.remove(sheet);
    Q_EMIT sheetsChanged();
    sheet->deleteLater();
  });
  Q_EMIT sheetsChanged();
  return sheet;
}

QCoro::Task<std::optional<QVariant>> BottomSheetController::endOf(SheetState* sheet) {
  // The result is copied out when the sheet closes, and the wait is on the
  // controller: the sheet is deleted once it has closed, which would drop a
  // wake-up still queued on it.
  auto outcome = std::make_shared<std::optional<QVariant>>();
  // Qt calls slots in the order they were connected, so this runs after the handler from add().
  // The sheet is off the list by then but still alive, because its deletion is deferred.
  connect(sheet, &SheetState::closed, this, [outcome, sheet] { *outcome = sheet->result(); });
  // sheetsChanged also fires for other sheets, so each wake-up looks again for this one.
  while (std::find(sheets_.begin(), sheets_.end(), sheet) != sheets_.end()) {
    const bool alive = co_await core::nextSignal(this, &BottomSheetController::sheetsChanged);
    if (!alive) throw core::Cancelled("the sheet's window was closed");
  }
  co_return *outcome;
}

QCoro::Task<std::optional<QVariant>> BottomSheetController::showAppBottomSheet(QQmlComponent* content,
                                                                               QVariantMap properties) {
  // add() runs before the task is made, so the sheet is open as soon as the call returns.
  return endOf(add(SheetState::Kind::app, content, std::move(properties)));
}

QCoro::Task<std::optional<QVariant>> BottomSheetController::showDraggableSheet(QQmlComponent* content,
                                                                               QVariantMap properties) {
  return endOf(add(SheetState::Kind::draggable, content, std::move(properties)));
}

QObject* BottomSheetController::openAppBottomSheet(QQmlComponent* content, const QVariantMap& properties) {
  return add(SheetState::Kind::app, content, properties);
}

QObject* BottomSheetController::openDraggableSheet(QQmlComponent* content, const QVariantMap& properties) {
  return add(SheetState::Kind::draggable, content, properties);
}

QObject* BottomSheetController::openTransparentBottomSheet(QQmlComponent* content, const QVariantMap& properties) {
  return add(SheetState::Kind::app, content, properties, true);
}

bool BottomSheetController::dismissTop() {
  SheetState* sheet = top();
  // False tells the caller that there was nothing to dismiss.
  if (!sheet) return false;
  sheet->dismiss();
  return true;
}

QList<QObject*> BottomSheetController::sheets() const {
  QList<QObject*> list;
  for (auto* sheet : sheets_) list.append(sheet);
  return list;
}

}  // namespace quorvel
