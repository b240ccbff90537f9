#pragma once

#include "data/models/nav_slot.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// The dashboard's tab indices.
inline constexpr int kHomeTab = 0;
inline constexpr int kDiscoverTab = 1;
inline constexpr int kVideosTab = 2;
inline constexpr int kGlobalTab = 3;

// The slots shown: home, discover, pray, videos (only when videos are
// available) and global. Videos count as available while their availability
// is not known yet.
QList<NavSlot> visibleNavSlots(bool videosAvailable);

// The tab a slot shows; none for pray, which opens the prayer queue on top.
std::optional<int> tabIndexOfSlot(NavSlot slot);

// The position of the first shown slot whose tab is the active tab; 0 when
// none is.
int selectedSlotIndex(int activeTabIndex, bool videosAvailable);

// The slot at a position of the shown slots, or none outside the list.
std::optional<NavSlot> navSlotAt(int position, bool videosAvailable);

// The translation key of a slot's label.
QString navSlotLabelKey(NavSlot slot);

// Narrow windows (below 600 wide) get a bottom bar, wide ones a rail.
inline bool isWideDashboard(double width) { return width >= 600; }

}  // namespace quorvel
