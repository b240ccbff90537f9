#pragma once

#include "core/providers/providers.h"

#include <QString>

namespace quorvel {

// The number of the older messenger's threads the signed-in member has not
// read: those whose latest stored message has no "read" status of theirs.
// 0 without a signed-in member.
extern const core::StreamProvider<int> messengerUnreadTotalProvider;

// The label of an unread badge: empty for none, the count in decimal, and
// "999+" above 999.
QString unreadBadgeLabel(qint64 count);

}  // namespace quorvel
