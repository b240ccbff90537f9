#pragma once

#include "kit/sheet_state.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlComponent>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace quorvel {

// The open sheets as rows (role "sheetState"), told row by row: a sheet that
// opens or closes leaves the views of the others as they are.
class SheetListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "sheetState"}}; }
  void append(SheetState* sheet);
  void remove(SheetState* sheet);

 private:
  QList<SheetState*> rows_;
};

// The bottom sheets open over a window, newest last; BottomSheetHost shows
// them. Menus, pickers and option lists use showAppBottomSheet (sized to their
// content, up to the full height, with a drag handle); long scrolled content
// uses showDraggableSheet, which opens at 80 % of the height and snaps
// between 80 % and 100 %.
class BottomSheetController : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QList<QObject*> sheets READ sheets NOTIFY sheetsChanged)
  // The same sheets for BottomSheetHost.
  Q_PROPERTY(QAbstractListModel* sheetModel READ sheetModel CONSTANT)

 public:
  explicit BottomSheetController(QObject* parent = nullptr);

  // Each completes when its sheet has gone, with the result it was closed
  // with, or none when it was dismissed; core::Cancelled when the controller
  // is destroyed first.
  QCoro::Task<std::optional<QVariant>> showAppBottomSheet(QQmlComponent* content, QVariantMap properties = {});
  QCoro::Task<std::optional<QVariant>> showDraggableSheet(QQmlComponent* content, QVariantMap properties = {});

  // Forms for the views: the sheet, whose `closed` signal tells the end.
  Q_INVOKABLE QObject* openAppBottomSheet(QQmlComponent* content, const QVariantMap& properties = {});
  Q_INVOKABLE QObject* openDraggableSheet(QQmlComponent* content, const QVariantMap& properties = {});
  // An app sheet on a transparent background as wide as the window, for
  // content that draws its own panel and handle.
  Q_INVOKABLE QObject* openTransparentBottomSheet(QQmlComponent* content, const QVariantMap& properties = {});
  // Dismisses the newest sheet (the router's back while a sheet shows).
  Q_INVOKABLE bool dismissTop();

  QList<QObject*> sheets() const;
  QAbstractListModel* sheetModel() { return &model_; }
  int openCount() const { return static_cast<int>(sheets_.size()); }
  SheetState* top() const { return sheets_.empty() ? nullptr : sheets_.back(); }

 Q_SIGNALS:
  void sheetsChanged();

 private:
  SheetState* add(SheetState::Kind kind, QQmlComponent* content, QVariantMap properties, bool transparent = false);
  QCoro::Task<std::optional<QVariant>> endOf(SheetState* sheet);

  std::vector<SheetState*> sheets_;
  SheetListModel model_;
};

}  // namespace quorvel
