#pragma once

#include "kit/draggable_sheet_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// One open bottom sheet: the content it shows and how it ends. `close` ends it
// with a result; a tap on the dimmed background, Escape and a drag down
// dismiss it without one.
class SheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened through a BottomSheetController")

  // "app" (showAppBottomSheet) or "draggable" (showDraggableSheet).
  Q_PROPERTY(QString kind READ kind CONSTANT)
  // An app sheet whose content draws its own panel and handle: the host
  // gives it the window's width, no background and no drag handle.
  Q_PROPERTY(bool transparent READ isTransparent CONSTANT)
  Q_PROPERTY(QQmlComponent* content READ content CONSTANT)
  // Properties set on the content when it is created.
  Q_PROPERTY(QVariantMap contentProperties READ contentProperties CONSTANT)
  // The size of a draggable sheet; null for the other kind.
  Q_PROPERTY(quorvel::DraggableSheetState* drag READ drag CONSTANT)
  Q_PROPERTY(bool open READ isOpen NOTIFY closed)

 public:
  enum class Kind { app, draggable };

  SheetState(Kind kind, QQmlComponent* content, QVariantMap properties, QObject* parent = nullptr,
             bool transparent = false);

  QString kind() const { return kind_ == Kind::app ? QStringLiteral("app") : QStringLiteral("draggable"); }
  QQmlComponent* content() const { return content_; }
  QVariantMap contentProperties() const { return properties_; }
  DraggableSheetState* drag() const { return drag_; }
  bool isOpen() const { return open_; }
  bool isTransparent() const { return transparent_; }
  // The result it was closed with; none when dismissed or still open.
  const std::optional<QVariant>& result() const { return result_; }

  // Ends the sheet with a result; later calls do nothing.
  Q_INVOKABLE void close(const QVariant& result = QVariant());
  // Ends the sheet without a result.
  Q_INVOKABLE void dismiss();
  // Sets the content properties on the created content, and its `sheet`
  // property, when it has one, to this sheet (so that it can close itself).
  Q_INVOKABLE void prepareContent(QObject* item);

 Q_SIGNALS:
  void closed();

 private:
  void finish(std::optional<QVariant> result);

  Kind kind_;
  QPointer<QQmlComponent> content_;
  QVariantMap properties_;
  DraggableSheetState* drag_ = nullptr;
  bool open_ = true;
  bool transparent_ = false;
  std::optional<QVariant> result_;
};

}  // namespace quorvel
