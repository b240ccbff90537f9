/*
 * Links the post cache to its watchers: both providers watch the DAO provider and hand on the
 * stream the DAO returns, keeping no posts of their own.
 */
#include "data/database/post_providers.h"

#include "data/database/drift_database_provider.h"
#include "data/database/post_dao.h"

namespace quorvel {

const core::ProviderFamily<QString, core::StreamProvider<QList<PostModel>>> postsByIndexProvider(
    QStringLiteral("postsByIndexProvider"), [](const QString& name, const QString& feedKey) {
      // feedKey is captured by value because the stream callback may run after the family
      // callback, and the reference it received, are gone.
      return std::make_unique<core::StreamProvider<QList<PostModel>>>(name, [feedKey](const core::Ref& ref) {
        const std::shared_ptr<PostDao> dao = ref.watch(postDaoProvider);
        return dao->watchFeedPostModels(feedKey);
      });
    });

const core::StreamProvider<std::optional<PendingPostModel>> pendingPostProvider(
    QStringLiteral("pendingPostProvider"), [](const core::Ref& ref) {
      const std::shared_ptr<PostDao> dao = ref.watch(postDaoProvider);
      return dao->watchLatestPendingPostModel();
    });

}  // namespace quorvel
