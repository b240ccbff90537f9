/*
 * Holds the sizing and text rules of the status pages and the actions behind their buttons. The
 * layout functions are pure, while the actions go through the shell scope to the router or to an
 * external link.
 */
#include "shell/status/status_page_state.h"
#include "shell/status/status_layout.h"

#include "shell/dashboard/shell_scope.h"

#include <QRegularExpression>

#include <algorithm>

namespace quorvel {

StatusPageState::StatusPageState(ShellScope& scope, QObject* parent) : QObject(parent), scope_(scope) {}

// A width of exactly 600 still takes the fifth and gives 120, while anything wider drops to 60.
double StatusLayout::spacingUnit(double width) { return width > 600 ? 60.0 : width * 0.2; }

int StatusLayout::topWeight(double width) { return width > 600 ? 1 : 2; }

// A height of 810 leaves 700 of room, so weight 2 gives 2 × 700 / 8 = 175 and weight 1 gives 100.
// Heights up to 110 give 0.
double StatusLayout::accountTopSpace(double height, int weight) {
  const double room = height - 110;
  if (room <= 0) return 0;
  return std::clamp(weight * room / (weight + 6), 0.0, room);
}

QVariantMap StatusLayout::linkParts(const QString& text) {
  // Label and target must each hold at least one character, and the label cannot contain a closing
  // bracket.
  static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\(([^)]+)\))"));
  const QRegularExpressionMatch match = link.match(text);
  if (!match.hasMatch()) {
    return {{QStringLiteral("found"), false}, {QStringLiteral("before"), text},
            {QStringLiteral("label"), QString()}, {QStringLiteral("after"), QString()}};
  }
  // "See [help](x) now" gives "See ", "help" and " now"; the target is not passed on.
  return {{QStringLiteral("found"), true},
          {QStringLiteral("before"), text.left(match.capturedStart())},
          {QStringLiteral("label"), match.captured(1)},
          {QStringLiteral("after"), text.mid(match.capturedEnd())}};
}

void StatusPageState::closeNotFound() {
  core::StackRouter& router = scope_.router();
  const auto topName = [&router] {
    const QStringList names = router.currentRouteNames();
    return names.isEmpty() ? QString() : names.first();
  };
  // Without a dashboard below, one step back (the router never pops its last route).
  bool dashboardBelow = false;
  // The whole stack is searched first, because popping towards a dashboard that is not there would
  // unwind every page above the root.
  for (QObject* node : router.stackObjects()) {
    if (node->property("name").toString() == QStringLiteral("DashboardRoute")) dashboardBelow = true;
  }
  if (!dashboardBelow) {
    router.pop();
    return;
  }
  while (topName() != QStringLiteral("DashboardRoute")) {
    // A refused pop ends the loop, which would otherwise never finish.
    if (!router.pop()) break;
  }
}

void StatusPageState::leave() { scope_.router().pop(); }

void StatusPageState::writeToSupport() { scope_.openExternal(QStringLiteral("mailto:") + scope_.links().supportEmail); }

}  // namespace quorvel
