#include "features/conversations/messaging_icon_count.h"

#include "data/api/user_notifier.h"
#include "data/services/messenger_local_repository.h"

namespace quorvel {

const core::StreamProvider<int> messengerUnreadTotalProvider(
    QStringLiteral("messengerUnreadTotalProvider"), [](const core::Ref& ref) {
      const std::shared_ptr<MessengerLocalRepository> local = ref.watch(messengerLocalRepositoryProvider);
      const std::optional<UserModel> user = ref.watch(userProvider);
      if (!user) {
        return core::Stream<int>::fromSource([](core::Sink<int> sink) {
          sink.add(0);
          return core::Subscription();
        });
      }
      return local->dao()->watchUnreadThreadCount(user->id());
    });

QString unreadBadgeLabel(qint64 count) {
  if (count <= 0) return {};
  if (count > 999) return QStringLiteral("999+");
  return QString::number(count);
}

}  // namespace quorvel
