/*
 * Builds three lists of person rows from the message in the route's arguments, anew on each read
 * and without storing them. Each getter picks one status list, filters it through leavingOut and
 * turns the rest into maps with rows. Without a message the lists are empty.
 */
#include "features/messenger/message_info_page_state.h"

#include "data/api/user_notifier.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/message_info_route_args.h"
#include "env/navigation/args/profile_view_route_args.h"
#include "features/account/page_work.h"
#include "features/messenger/messenger_texts.h"

namespace quorvel {

// The pointer leads into the route's arguments and is not owned, so callers use it at once and do
// not keep it. Null when there are no arguments or they carry no message.
const MessageModel* MessageInfoPageState::message() const {
  const auto* a = args<MessageInfoRouteArgs>();
  return a && a->message().hasValue() ? &a->message().get() : nullptr;
}

QList<MessageStatusModel> MessageInfoPageState::leavingOut(const QList<MessageStatusModel>& statuses,
                                                           const std::optional<QString>& leftOut) {
  QList<MessageStatusModel> kept;
  for (const MessageStatusModel& status : statuses) {
    const std::optional<QString> id = status.user() ? std::optional<QString>(status.user()->id()) : std::nullopt;
    // Compares optionals: two empty ones are equal, an empty one and an id are not. For users a,
    // none and b, leaving out a keeps none and b, while leaving out nothing keeps a and b.
    if (id == leftOut) continue;
    kept.append(status);
  }
  return kept;
}

QVariantList MessageInfoPageState::rows(const QList<MessageStatusModel>& statuses) {
  QVariantList rows;
  for (const MessageStatusModel& status : statuses) {
    const auto& user = status.user();
    // A status without a user still gives a row, with its time, empty texts and hasUser false,
    // because leavingOut keeps such a status when the sender is known.
    rows.append(QVariantMap{
        {QStringLiteral("userId"), user ? user->id() : QString()},
        {QStringLiteral("hasUser"), user.has_value()},
        {QStringLiteral("fullName"), user ? user->fullName() : QString()},
        {QStringLiteral("pictureId"), user && user->profilePicture() ? user->profilePicture()->id() : QString()},
        {QStringLiteral("avatarName"), user ? user->firstName() + QLatin1Char(' ') + user->lastName() : QString()},
        {QStringLiteral("time"), formatMessageDateTime(status.date())},
    });
  }
  return rows;
}

QVariantList MessageInfoPageState::sentBy() const {
  const MessageModel* m = message();
  // The empty id drops only statuses without a user; the sender has to stay in this list.
  return m ? rows(leavingOut(m->sent(), std::nullopt)) : QVariantList();
}

QVariantList MessageInfoPageState::deliveredTo() const {
  const MessageModel* m = message();
  if (!m) return {};
  // For a message without a sender this is empty, so leavingOut then drops the statuses without a
  // user and keeps all the named people.
  const std::optional<QString> sender = m->sender() ? std::optional<QString>(m->sender()->id()) : std::nullopt;
  return rows(leavingOut(m->received(), sender));
}

QVariantList MessageInfoPageState::readBy() const {
  const MessageModel* m = message();
  if (!m) return {};
  const std::optional<QString> sender = m->sender() ? std::optional<QString>(m->sender()->id()) : std::nullopt;
  return rows(leavingOut(m->read(), sender));
}

void MessageInfoPageState::openPerson(const QString& userId) {
  core::ProviderContainer* c = container();
  if (!c) return;
  const std::optional<UserModel> me = c->read(userProvider);
  // With nobody signed in this is empty, so a person's id does not match and leads to the general
  // profile view.
  const QString own = me ? me->id() : QString();
  if (userId == own) {
    pushGuarded(router(), ProfileRoute());
  } else {
    pushGuarded(router(), ProfileViewRoute({.userId = userId}));
  }
}

}  // namespace quorvel
