#pragma once

#include "data/models/messaging_models.h"

#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>

namespace quorvel {

// The conversation screens show the list and the conversation side by side
// from this window width on.
inline constexpr double kMessagingTwoPaneWidth = 840;
// Their content is at most this wide.
inline constexpr double kMessagingContentWidth = 764;

// The translation of a key with its "{}" placeholders filled in order.
QString conversationText(const QString& key, const QStringList& arguments = {});

// Whether a window this wide shows two panes.
inline bool messagingIsTwoPane(double width) { return width >= kMessagingTwoPaneWidth; }
// Whether the window showing the item is wide enough for two panes.
bool messagingWindowIsWide(const QQuickItem* item);

// The text shown for a failed create or add: the unavailable text when the
// server answered 502, the general one otherwise.
QString newConversationErrorKey(std::exception_ptr error);

// A person as the conversation pages list them: id, fullName, country,
// pictureId (empty without a picture) and avatarName (the first letter of
// the full name upper-cased, "?" without one).
QVariantMap messagingPersonRow(const MessagingUserModel& user);

}  // namespace quorvel
