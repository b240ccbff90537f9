/*
 * Renders a route value as one line of text, recursing into its children: A without arguments
 * holding B and C reads "A > [B, C]".
 */
#include "core/router/route_value.h"

namespace quorvel::core {

QString RouteValue::toString() const {
  QString text = name;
  if (args.hasValue()) text += QLatin1Char('(') + args.toString() + QLatin1Char(')');
  if (!children.isEmpty()) {
    QStringList inner;
    for (const RouteValue& child : children) inner << child.toString();
    text += QLatin1StringView(" > [") + inner.join(QLatin1StringView(", ")) + QLatin1Char(']');
  }
  return text;
}

}  // namespace quorvel::core
