#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "core/router/route_definition.h"
#include "core/router/route_value.h"

namespace quorvel::core {

// Tells whoever waits for a route that it has left its stack, and with what
// result. It outlives the route's node.
class RouteExit : public QObject {
  Q_OBJECT

 public:
  // Set when the route is popped with a result; none when it went any other way.
  std::optional<QVariant> result;

 Q_SIGNALS:
  void left();
};

// One route placed on a stack: its value, the page shown for it and, for a
// nested stack or a tab router, the routes inside it.
class RouteNode : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the router")
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString path READ path CONSTANT)
  Q_PROPERTY(QString argsText READ argsText CONSTANT)
  Q_PROPERTY(QUrl page READ page CONSTANT)
  Q_PROPERTY(QVariantMap pageProperties READ pageProperties CONSTANT)
  Q_PROPERTY(bool isStack READ isStack CONSTANT)
  Q_PROPERTY(bool isTabs READ isTabs CONSTANT)
  Q_PROPERTY(QList<QObject*> children READ childObjects NOTIFY childrenChanged)
  Q_PROPERTY(int activeIndex READ activeIndex NOTIFY activeIndexChanged)

 public:
  RouteNode(const RouteDefinition& definition, RouteValue value, QUrl page, QObject* parent);

  const RouteDefinition& definition() const { return *definition_; }
  const RouteValue& value() const { return value_; }
  QString name() const { return value_.name; }
  QString path() const { return definition_->path; }
  QString argsText() const { return value_.args.hasValue() ? value_.args.toString() : QString(); }
  QUrl page() const { return page_; }
  QVariantMap pageProperties() const;
  bool isStack() const { return definition_->kind == RouteKind::stack; }
  bool isTabs() const { return definition_->kind == RouteKind::tabs; }

  const QList<RouteNode*>& children() const { return children_; }
  QList<QObject*> childObjects() const;
  // Tabs: the tab shown. Stacks: the top (the last child). -1 when empty.
  int activeIndex() const { return activeIndex_; }
  // The child shown: the active tab or the top of the nested stack.
  RouteNode* activeChild() const;

  // Changed only by the router.
  void appendChild(RouteNode* child);
  RouteNode* takeLastChild();
  void setChildren(QList<RouteNode*> children, int activeIndex);
  void setActiveIndex(int index);

 Q_SIGNALS:
  void childrenChanged();
  void activeIndexChanged();

 public:
  ~RouteNode() override;
  // What the page hands back to whoever pushed it; `left` is emitted when
  // the node goes.
  std::shared_ptr<RouteExit> exit() const { return exit_; }

 private:
  std::shared_ptr<RouteExit> exit_ = std::make_shared<RouteExit>();
  const RouteDefinition* definition_;
  RouteValue value_;
  QUrl page_;
  QList<RouteNode*> children_;
  int activeIndex_ = -1;
};

}  // namespace quorvel::core
