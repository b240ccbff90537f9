/*
 * Fills in the default paths of a route tree once, at construction, then answers lookups with
 * pointers into that tree. The pointers belong to the collection and must not outlive it. Lookups
 * by name go level by level, while the full listing puts each route before its children.
 */
#include "core/router/route_collection.h"

#include <QRegularExpression>

namespace quorvel::core {

QString kebabCase(const QString& name) {
  // The run needs at least one character, so a leading capital gets no hyphen, and matches do not
  // overlap: "ABC" gives "a-bc", not "a-b-c".
  static const QRegularExpression runBeforeUpper(QStringLiteral("(.+?)([A-Z])"));
  QString text = name;
  text.replace(runBeforeUpper, QStringLiteral("\\1-\\2"));
  return text.toLower();
}

namespace {

void fillPaths(QList<RouteDefinition>& routes, bool topLevel) {
  for (RouteDefinition& route : routes) {
    // A path already set is kept. An initial route gets "/" at any depth.
    if (route.path.isEmpty()) {
      if (route.initial) {
        route.path = QStringLiteral("/");
      } else {
        route.path = (topLevel ? QStringLiteral("/") : QString()) + kebabCase(route.name);
      }
    }
    fillPaths(route.children, false);
  }
}

// Breadth first, so that the shallowest place of a name is found first.
QList<const RouteDefinition*> findChain(const QList<RouteDefinition>& routes, const QString& name) {
  QList<QList<const RouteDefinition*>> frontier;
  for (const RouteDefinition& route : routes) frontier.append({&route});
  while (!frontier.isEmpty()) {
    QList<QList<const RouteDefinition*>> next;
    for (const auto& chain : frontier) {
      // The whole level is checked before its children; at equal depth, table order decides.
      if (chain.last()->name == name) return chain;
    }
    for (const auto& chain : frontier) {
      for (const RouteDefinition& child : chain.last()->children) {
        // Siblings share the chain down to their parent, so each extends its own copy.
        auto longer = chain;
        longer.append(&child);
        next.append(longer);
      }
    }
    frontier = std::move(next);
  }
  return {};
}

void collect(const QList<RouteDefinition>& routes, QList<const RouteDefinition*>& out) {
  for (const RouteDefinition& route : routes) {
    out.append(&route);
    collect(route.children, out);
  }
}

}  // namespace

RouteCollection::RouteCollection(QList<RouteDefinition> routes) : routes_(std::move(routes)) {
  fillPaths(routes_, true);
}

QList<const RouteDefinition*> RouteCollection::chainTo(const QString& name) const { return findChain(routes_, name); }

const RouteDefinition* RouteCollection::find(const QString& name) const {
  const auto chain = chainTo(name);
  return chain.isEmpty() ? nullptr : chain.last();
}

const RouteDefinition* RouteCollection::initialRoute() const {
  for (const RouteDefinition& route : routes_) {
    if (route.initial) return &route;
  }
  return nullptr;
}

QList<const RouteDefinition*> RouteCollection::all() const {
  QList<const RouteDefinition*> out;
  collect(routes_, out);
  return out;
}

}  // namespace quorvel::core
