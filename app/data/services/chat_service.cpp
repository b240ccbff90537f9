/*
 * Loads the support thread by taking the answer from ChatRepository and turning its messageThread
 * member into a ThreadModel.
 */
#include "data/services/chat_service.h"

#include "core/value/value_json.h"

namespace quorvel {

const core::Provider<std::shared_ptr<ChatService>> chatServiceProvider(
    QStringLiteral("chatServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<ChatService>(ref.watch(chatRepositoryProvider)); });

QCoro::Task<ThreadModel> ChatService::loadSupportThread() {
  std::shared_ptr<ChatRepository> repository = repository_;
  auto task = repository->fetchSupportThread();
  const QJsonObject answer = co_await std::move(task);
  const QJsonValue thread = answer.value(QLatin1String("messageThread"));
  // A missing key yields an undefined value and fails here just like null or an array; toObject()
  // alone would turn them into an empty object.
  if (!thread.isObject()) throw core::JsonError(QStringLiteral("GET /api/chat/support.messageThread: expected an object"));
  co_return ThreadModel::fromJson(thread.toObject());
}

}  // namespace quorvel
