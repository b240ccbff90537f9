/*
 * Turns navigation positions into slots and slots into dashboard tabs. The shown list is rebuilt
 * from the videos flag on each call, so a position only makes sense with the flag it was computed
 * with; selection and lookup both go through that same list.
 */
#include "shell/dashboard/nav_slots.h"

namespace quorvel {

QList<NavSlot> visibleNavSlots(bool videosAvailable) {
  QList<NavSlot> slots{NavSlot::home, NavSlot::discover, NavSlot::pray};
  if (videosAvailable) slots.append(NavSlot::videos);
  slots.append(NavSlot::global);
  return slots;
}

std::optional<int> tabIndexOfSlot(NavSlot slot) {
  switch (slot) {
    case NavSlot::home:
      return kHomeTab;
    case NavSlot::discover:
      return kDiscoverTab;
    case NavSlot::pray:
      return std::nullopt;
    case NavSlot::videos:
      return kVideosTab;
    case NavSlot::global:
      return kGlobalTab;
  }
  return std::nullopt;
}

// Tab 3 (global) gives position 4 with videos and 3 without. The videos tab without its slot falls
// back to 0.
int selectedSlotIndex(int activeTabIndex, bool videosAvailable) {
  const QList<NavSlot> slots = visibleNavSlots(videosAvailable);
  for (int i = 0; i < slots.size(); ++i) {
    // An empty optional equals no int, so pray is never the selected slot.
    if (tabIndexOfSlot(slots.at(i)) == activeTabIndex) return i;
  }
  return 0;
}

std::optional<NavSlot> navSlotAt(int position, bool videosAvailable) {
  const QList<NavSlot> slots = visibleNavSlots(videosAvailable);
  if (position < 0 || position >= slots.size()) return std::nullopt;
  return slots.at(position);
}

QString navSlotLabelKey(NavSlot slot) {
  switch (slot) {
    case NavSlot::home:
      return QStringLiteral("4_0_main_app_navigation_navigation_home_label");
    case NavSlot::discover:
      return QStringLiteral("4_0_main_app_navigation_navigation_discover_label");
    case NavSlot::pray:
      return QStringLiteral("supporter_reactions_pray_label");
    case NavSlot::videos:
      return QStringLiteral("4_0_main_app_navigation_navigation_videos_label");
    case NavSlot::global:
      return QStringLiteral("supporter_nav_global_label");
  }
  return {};
}

}  // namespace quorvel
