/*
 * Fetches one page of the profiles that viewed a post and reads it into a MetaPage, using the HTTP
 * client of the API provider.
 */
#include "data/services/post_view_remote_repository.h"

#include "data/api/api_client.h"
#include "data/api/response_body.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostViewRemoteRepository>> postViewRemoteRepositoryProvider(
    QStringLiteral("postViewRemoteRepositoryProvider"),
    [](const core::Ref& ref) { return std::make_shared<PostViewRemoteRepository>(ref.watch(apiClientProvider)); });

QCoro::Task<MetaPage<ProfileModel>> PostViewRemoteRepository::fetchPostViews(int page, QString postId) {
  // The coroutine holds its own reference to the client, so the client outlives a repository
  // destroyed during the wait; members must not be touched after the co_await.
  std::shared_ptr<core::HttpClient> client = client_;
  auto request = client->get(QStringLiteral("/api/posts/") + core::pathSegment(postId) + QStringLiteral("/views"),
                             {{QStringLiteral("page"), QString::number(page)},
                              {QStringLiteral("per_page"), QString::number(kPageSize)}});
  const core::HttpReply reply = co_await std::move(request);
  co_return MetaPage<ProfileModel>::read(responseObject(reply, "GET /api/posts/{id}/views"),
                                         [](const QJsonObject& o) { return ProfileModel::fromJson(o); });
}

}  // namespace quorvel
