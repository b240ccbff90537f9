/*
 * Keeps one node of the route tree: its definition, its value and its child nodes with the index
 * of the active one. Appending or taking a child makes the last one active. The definition is held
 * by pointer and must outlive the node.
 */
#include "core/router/route_node.h"

namespace quorvel::core {

RouteNode::RouteNode(const RouteDefinition& definition, RouteValue value, QUrl page, QObject* parent)
    : QObject(parent), definition_(&definition), value_(std::move(value)), page_(std::move(page)) {}

RouteNode::~RouteNode() { Q_EMIT exit_->left(); }

QVariantMap RouteNode::pageProperties() const {
  QVariantMap properties = definition_->pageProperties;
  // Overrides a routeName set in the definition.
  properties.insert(QStringLiteral("routeName"), value_.name);
  return properties;
}

QList<QObject*> RouteNode::childObjects() const {
  QList<QObject*> out;
  out.reserve(children_.size());
  for (RouteNode* child : children_) out.append(child);
  return out;
}

RouteNode* RouteNode::activeChild() const {
  // The range check covers -1, left when no child remains, and the moment in takeLastChild() when,
  // with the last of three active, two children are announced while the index is still 2.
  return activeIndex_ >= 0 && activeIndex_ < children_.size() ? children_.at(activeIndex_) : nullptr;
}

void RouteNode::appendChild(RouteNode* child) {
  child->setParent(this);
  children_.append(child);
  Q_EMIT childrenChanged();
  setActiveIndex(int(children_.size()) - 1);
}

RouteNode* RouteNode::takeLastChild() {
  if (children_.isEmpty()) return nullptr;
  RouteNode* last = children_.takeLast();
  Q_EMIT childrenChanged();
  setActiveIndex(int(children_.size()) - 1);
  // The node still has this one as its QObject parent and is destroyed with it unless reparented
  // or deleted first.
  return last;
}

void RouteNode::setChildren(QList<RouteNode*> children, int activeIndex) {
  for (RouteNode* child : children) child->setParent(this);
  // Both change before either is announced, so that nobody reading the
  // active child in between finds an index past the end of the children.
  children_ = std::move(children);
  const bool indexChanged = activeIndex_ != activeIndex;
  activeIndex_ = activeIndex;
  Q_EMIT childrenChanged();
  if (indexChanged) Q_EMIT activeIndexChanged();
}

void RouteNode::setActiveIndex(int index) {
  if (index == activeIndex_) return;
  activeIndex_ = index;
  Q_EMIT activeIndexChanged();
}

}  // namespace quorvel::core
