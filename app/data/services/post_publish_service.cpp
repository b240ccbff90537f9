/*
 * Carries a post from the local queue to the server. A pending row is stored with its attachments;
 * a later run reads it back, uploads its files, sends one create or update request, saves the
 * answer locally and clears the queue. uploadPendingPost drives these steps in that order and
 * calls the other methods for them. The steps share the run's token, which is checked between them
 * and lends its cancel handle to the requests. Upload ids and addresses are written to the pending
 * rows as they arise, so a later run can continue from them. Progress and rejected videos go to
 * the shared tracker.
 */
#include "data/services/post_publish_service.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/db/write_context.h"
#include "core/log/log.h"
#include "core/http/request_error.h"
#include "core/net/tus_client.h"
#include "data/api/api_client.h"
#include "data/api/response_body.h"
#include "data/database/post_conversions.h"
#include "data/database/post_dao.h"
#include "data/database/drift_database_provider.h"
#include "data/services/analytics_service.h"
#include "data/services/post_local_repository.h"
#include "env/event_provider.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

namespace quorvel {

namespace {

QJsonArray referencesJson(const QList<UploadedAttachment>& attachments) {
  QJsonArray list;
  for (const UploadedAttachment& attachment : attachments) list.append(attachment.toJson());
  return list;
}

// Writes a progress value on the next turn of the event loop, unless the run
// has been cancelled by then.
void publishLater(const std::shared_ptr<PostUploadTracker>& tracker, const std::shared_ptr<UploadRunToken>& token,
                  qint64 pendingId, std::optional<double> fraction) {
  // The queued call holds the tracker and the run only weakly, so a waiting progress value keeps
  // neither alive. If either is gone when its turn comes, the value is dropped.
  QPointer<PostUploadTracker> target(tracker.get());
  std::weak_ptr<UploadRunToken> run(token);
  QMetaObject::invokeMethod(
      tracker.get(),
      [target, run, pendingId, fraction] {
        const std::shared_ptr<UploadRunToken> alive = run.lock();
        if (!target || !alive || alive->isCancelled()) return;
        target->setProgress(pendingId, fraction);
      },
      Qt::QueuedConnection);
}

// The client is a local of this coroutine, so it lives until the upload has ended. Handing the
// upload's task straight back from a plain function would destroy the client while the transfer
// still ran.
QCoro::Task<void> sendVideoByTus(QString uploadUrl, QString path, std::function<void(qint64, qint64)> onProgress,
                                 core::CancelToken* cancel) {
  core::TusClient client;
  auto upload = client.upload(std::move(uploadUrl), std::move(path), std::move(onProgress), cancel);
  co_await std::move(upload);
}

// Waits until the server has processed the video and only then registers it. The check in between
// keeps a run cancelled during the wait from registering anything. The arguments are taken by
// value because several of these coroutines are suspended at once while their caller goes on.
QCoro::Task<void> finishVideo(std::shared_ptr<MediaUploadRepository> media, QString uid,
                              std::shared_ptr<UploadRunToken> token) {
  auto wait = media->waitForVideoProcessing(uid, token->http());
  co_await std::move(wait);
  token->check();
  auto registration = media->registerUploadedVideo(uid, token->http());
  co_await std::move(registration);
}

}  // namespace

// For example 422 is final, while 429 and 503 are not. A status outside 400 to 499 is never final.
bool PostPublishService::isFinalRefusal(int status) {
  // A time-out, "too early" and "too many requests" pass; so do 5xx.
  return status >= 400 && status <= 499 && status != 408 && status != 425 && status != 429;
}

const core::Provider<std::shared_ptr<PostPublishService>> postPublishServiceProvider(
    QStringLiteral("postPublishServiceProvider"), [](const core::Ref& ref) {
      // The announce callback is kept by the service and may be called after the container is
      // gone, so it holds a guarded pointer and then does nothing.
      core::ProviderContainer* container = &ref.container();
      QPointer<core::ProviderContainer> guard(container);
      return std::make_shared<PostPublishService>(
          ref.watch(apiClientProvider), ref.watch(postDaoProvider), ref.watch(postLocalRepositoryProvider),
          ref.watch(mediaUploadRepositoryProvider), ref.watch(postUploadTrackerProvider), [guard] {
            if (guard) guard->notifier(eventProvider).emitAppEvent(EventType::videoPostPublished);
          },
          PostPublishService::VideoSender(), ref.watch(analyticsServiceProvider));
    });

// An empty sendVideo selects sendVideoByTus; a given one replaces the transport of videos only.
// The analytics service may be null, in which case no creation is logged.
PostPublishService::PostPublishService(std::shared_ptr<core::HttpClient> client, std::shared_ptr<PostDao> posts,
                                       std::shared_ptr<PostLocalRepository> local,
                                       std::shared_ptr<MediaUploadRepository> media,
                                       std::shared_ptr<PostUploadTracker> tracker,
                                       std::function<void()> announceVideoPost, VideoSender sendVideo,
                                       std::shared_ptr<AnalyticsService> analytics)
    : client_(std::move(client)),
      posts_(std::move(posts)),
      local_(std::move(local)),
      media_(std::move(media)),
      tracker_(std::move(tracker)),
      announceVideoPost_(std::move(announceVideoPost)),
      sendVideo_(sendVideo ? std::move(sendVideo) : VideoSender(sendVideoByTus)),
      analytics_(std::move(analytics)) {}

QCoro::Task<PendingPostModel> PostPublishService::createPendingPost(QString body, QString channelId,
                                                                    QList<PendingAttachmentModel> pendingAttachments,
                                                                    QString type, QList<AttachmentModel> attachments,
                                                                    std::optional<QString> postId,
                                                                    QStringList options) {
  const qint64 id = core::clock().now().toMSecsSinceEpoch();
  // A local copy of the shared pointer keeps the DAO alive across the suspension, without reading
  // the member again afterwards. The other coroutines here copy their members for the same reason.
  std::shared_ptr<PostDao> posts = posts_;
  // The arguments are copied into the row, not moved, since the returned model is built from them
  // again after the write.
  PendingPostsTableCompanion row{.id = id,
                                 .postId = postId,
                                 .type = type,
                                 .body = body,
                                 .channelId = channelId,
                                 .options = options};
  auto write = posts->insertPendingPost(std::move(row), pendingAttachments, attachments);
  co_await std::move(write);
  co_return PendingPostModel{.id = id,
                             .postId = postId,
                             .type = type,
                             .body = body,
                             .channelId = channelId,
                             .options = options,
                             .pendingAttachments = pendingAttachments,
                             .attachments = attachments};
}

// Reads the row first and its attachments second. Without a row the result is empty and the
// attachments are not asked for.
QCoro::Task<std::optional<PendingPostModel>> PostPublishService::getPendingPost(qint64 id) {
  std::shared_ptr<PostDao> posts = posts_;
  auto readRow = posts->getPendingPost(id);
  const std::optional<PendingPostsTableData> row = co_await std::move(readRow);
  if (!row) co_return std::nullopt;
  auto readAttachments = posts->getPendingAttachments(id);
  const QList<PendingAttachmentsTableData> attachments = co_await std::move(readAttachments);
  co_return pendingPostModelFromRows(*row, attachments);
}

QCoro::Task<void> PostPublishService::clearPendingPosts() {
  std::shared_ptr<PostDao> posts = posts_;
  auto remove = posts->deleteAllPendingPosts();
  co_await std::move(remove);
}

// Returns the raw reply instead of a parsed body, so that the caller can tell a 204, which carries
// no body, from an answer holding the post.
QCoro::Task<core::HttpReply> PostPublishService::createPostRequest(QString body, QString type, QString channelId,
                                                                   QStringList options,
                                                                   QList<UploadedAttachment> attachments,
                                                                   core::CancelToken* cancel,
                                                                   std::optional<qint64> pendingId) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request =
      client->prepare("POST", QStringLiteral("/api/groups/") + core::pathSegment(channelId) + QStringLiteral("/postsV1043"));
  request.json = QJsonObject{{QStringLiteral("type"), type},
                             {QStringLiteral("body"), body},
                             {QStringLiteral("options"), QJsonArray::fromStringList(options)},
                             {QStringLiteral("attachments"), referencesJson(attachments)}};
  // The key is built from the stored id, so each run of the same pending post sends the same one,
  // such as pending-post-1700000000000 for id 1700000000000. Without an id the header is left out.
  if (pendingId) request.setHeader("Idempotency-Key", "pending-post-" + QByteArray::number(*pendingId));
  request.cancelToken = cancel;
  auto send = client->fetch(std::move(request));
  co_return co_await std::move(send);
}

QCoro::Task<QJsonObject> PostPublishService::updatePostRequest(QList<UploadedAttachment> attachments, QString body,
                                                               QString channelId, QString postId, QString type,
                                                               core::CancelToken* cancel) {
  std::shared_ptr<core::HttpClient> client = client_;
  core::HttpRequestOptions request =
      client->prepare("PUT", QStringLiteral("/api/postsV1046/") + core::pathSegment(postId));
  // The path names only the post, so the channel travels in the body as group_id. Unlike a create,
  // an update sends no options.
  request.json = QJsonObject{{QStringLiteral("group_id"), channelId},
                             {QStringLiteral("type"), type},
                             {QStringLiteral("body"), body},
                             {QStringLiteral("attachments"), referencesJson(attachments)}};
  request.cancelToken = cancel;
  auto send = client->fetch(std::move(request));
  const core::HttpReply reply = co_await std::move(send);
  co_return responseObject(reply, "PUT /api/postsV1046");
}

// Adds up the bytes of the files and divides by the total: 300 and 100 bytes sent out of 800 give
// 0.5. The counts are already scaled to file sizes, so the total has to be a sum of file sizes
// too.
std::optional<double> PostPublishService::fractionOf(const QHash<QString, qint64>& sent, qint64 total) {
  if (total <= 0) return std::nullopt;
  qint64 sum = 0;
  for (const qint64 bytes : sent) sum += bytes;
  return double(sum) / double(total);
}

QList<UploadedAttachment> PostPublishService::editReferences(const QList<AttachmentModel>& kept,
                                                             const QList<UploadedAttachment>& uploaded) {
  QList<UploadedAttachment> all;
  for (const AttachmentModel& attachment : kept) {
    all.append(UploadedAttachment{attachment.attachmentType(), attachment.attachmentId(), attachment.order()});
  }
  all.append(uploaded);
  // The sort is stable and the kept attachments were added first, so on equal orders a kept one
  // stays ahead of a new upload. Kept orders 0 and 2 with an upload of order 1 give 0, 1, 2.
  std::stable_sort(all.begin(), all.end(),
                   [](const UploadedAttachment& a, const UploadedAttachment& b) { return a.order < b.order; });
  return all;
}

// Sends the files one after another, then finishes the new videos together. The references follow
// the order of the pending files, and a file an earlier run completed adds its stored id without
// being sent again. On failure nothing is returned, but what was recorded in the rows up to then
// stays for the next run.
QCoro::Task<QList<UploadedAttachment>> PostPublishService::uploadPostAttachments(PendingPostModel pending,
                                                                                 std::shared_ptr<UploadRunToken> token) {
  std::shared_ptr<MediaUploadRepository> media = media_;
  std::shared_ptr<PostUploadTracker> tracker = tracker_;
  VideoSender sendVideo = sendVideo_;
  const qint64 pendingId = pending.id();
  const QList<PendingAttachmentModel> files = pending.pendingAttachments();
  qint64 total = 0;
  for (const PendingAttachmentModel& file : files) total += file.size();
  // Bytes sent so far by file path. The map is shared because the progress callbacks handed to the
  // transfers hold it as well as this coroutine.
  auto sent = std::make_shared<QHash<QString, qint64>>();
  // The fraction is worked out now and only its delivery is queued, so later changes to the map do
  // not alter a value already on its way.
  auto publish = [tracker, token, pendingId, sent, total] {
    publishLater(tracker, token, pendingId, fractionOf(*sent, total));
  };

  std::shared_ptr<PostDao> posts = posts_;
  QList<UploadedAttachment> results;
  struct NewVideo {
    QString uid;
    int order;
    QString path;
  };
  QList<NewVideo> newVideos;
  for (int i = 0; i < files.size(); ++i) {
    const PendingAttachmentModel& file = files.at(i);
    const QString type = file.type();
    if (type != QLatin1String("image") && type != QLatin1String("file") && type != QLatin1String("video")) continue;
    const QString path = file.path();
    // A transfer reports the bytes of its request body, which for a
    // multipart upload is more than the file: scaled to the file's size.
    const qint64 size = file.size();
    // Reports without a total (a finished transfer reports 0 of 0) are left
    // out, and a file's count never goes back while it is sent.
    auto onProgress = [sent, publish, path, size](qint64 bytes, qint64 of) {
      if (of <= 0) return;
      // With a file of 1000 bytes and a request body of 1200, 600 bytes sent count as 1000 * 600 /
      // 1200 = 500. The cap keeps one file from counting for more than its size.
      const qint64 now = std::min(size, size * bytes / of);
      if (now <= sent->value(path, 0)) return;
      sent->insert(path, now);
      publish();
    };
    // Stands outside the try block, so a cancel noticed here ends the run without touching the
    // file's count.
    token->check();
    QString id = file.id().value_or(QString());
    try {
      if (!file.isUploaded()) {
        if (type == QLatin1String("video")) {
          // An upload address asked for by an earlier run is used again: the
          // tus server tells how much of the file it holds already.
          std::optional<MediaUploadRepository::VideoUploadAddress> address;
          // Both the address and the id are needed to resume: the address to send to, the id to
          // wait for and register the video afterwards.
          if (file.uploadUrl() && !id.isEmpty()) address = MediaUploadRepository::VideoUploadAddress{*file.uploadUrl(), id};
          // Runs at most twice. If the first attempt is answered with 404 or 410, the address is
          // dropped and the second asks for a new one; a second such answer is thrown on.
          for (int attempt = 0;; ++attempt) {
            if (!address) {
              auto ask = media->requestVideoUploadUrl(file.size(), token->http());
              address = co_await std::move(ask);
              // The address is stored before the first byte is sent, marked as not yet uploaded. A
              // run interrupted during the transfer finds it in the row and resumes there instead
              // of starting over.
              auto keep = posts->recordPendingUpload(pendingId, file.order(), path, address->uid, address->uploadUrl,
                                                     false);
              co_await std::move(keep);
              token->check();
            }
            try {
              auto send = sendVideo(address->uploadUrl, path, onProgress, token->http());
              co_await std::move(send);
              break;
            } catch (const core::RequestError& error) {
              // The server no longer knows the upload: start a new one.
              if (attempt > 0 || (error.status() != 404 && error.status() != 410)) throw;
              address.reset();
            }
          }
          // A sent video is not recorded as uploaded yet, because the server still has to process
          // it and it has to be registered. It is remembered here and marked in the last loop
          // below.
          id = address->uid;
          newVideos.append(NewVideo{id, file.order(), path});
        } else {
          auto send = type == QLatin1String("image") ? media->uploadImage(path, token->http(), onProgress)
                                                     : media->uploadFile(path, token->http(), onProgress);
          id = co_await std::move(send);
          // An image or a plain file is complete once it has been sent, so its row is marked at
          // once and needs no address. If a later file fails, the next run skips this one.
          auto keep = posts->recordPendingUpload(pendingId, file.order(), path, id, std::nullopt, true);
          co_await std::move(keep);
        }
      }
    } catch (...) {
      // A failed transfer takes its bytes out of the progress again before the error goes on to
      // the caller.
      sent->insert(path, 0);
      publish();
      throw;
    }
    // Also reached by files that were uploaded earlier, which count in full so that a resumed run
    // does not show their share as missing.
    sent->insert(path, file.size());
    publish();
    results.append(UploadedAttachment{type, id, file.order()});
    // The pause follows an image only if another entry comes after it. A cancel during the sleep
    // is noticed by the next token check.
    if (type == QLatin1String("image") && i + 1 < files.size()) {
      auto pause = core::sleep(kImagePause);
      co_await std::move(pause);
    }
  }
  token->check();
  // All bytes are sent, but the videos may still be in processing, for which no fraction is known.
  // This empty value is queued after the last fraction and so arrives after it.
  publishLater(tracker, token, pendingId, std::nullopt);

  // Every new video is finished side by side; the run waits for all of them.
  // A finished one is kept as uploaded with its row.
  std::vector<QCoro::Task<void>> finishing;
  // A QCoro task starts running when it is created, so all the waits are under way before the
  // first is awaited. Task v belongs to newVideos[v], an order the next loop relies on.
  for (const NewVideo& video : newVideos) finishing.push_back(finishVideo(media, video.uid, token));
  std::exception_ptr firstFailure;
  for (qsizetype v = 0; v < qsizetype(finishing.size()); ++v) {
    try {
      co_await std::move(finishing[size_t(v)]);
      const NewVideo& video = newVideos.at(v);
      auto keep = posts->recordPendingUpload(pendingId, video.order, video.path, video.uid, std::nullopt, true);
      co_await std::move(keep);
    } catch (...) {
      // The error is held back so that the remaining videos are still awaited and marked as
      // uploaded. With several failures the first in list order is thrown afterwards.
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
  co_return results;
}

// The service has to outlive the run, since later steps call its members after suspensions. A
// normal return means that the post was published or that there was nothing to publish; failures
// and a cancel before the commit leave as exceptions.
QCoro::Task<void> PostPublishService::uploadPendingPost(std::optional<qint64> pendingId,
                                                        std::shared_ptr<UploadRunToken> token) {
  if (!pendingId) co_return;
  std::shared_ptr<PostUploadTracker> tracker = tracker_;
  std::shared_ptr<PostLocalRepository> local = local_;
  std::function<void()> announce = announceVideoPost_;
  std::shared_ptr<AnalyticsService> analytics = analytics_;
  auto read = getPendingPost(*pendingId);
  const std::optional<PendingPostModel> pending = co_await std::move(read);
  if (!pending) co_return;
  token->check();
  // A video refused in an earlier run would be refused again, so the run fails at once with the
  // stored message, before sending anything.
  if (const std::optional<QString> rejected = tracker->rejection(*pendingId)) {
    throw VideoProcessingFailedException(*rejected);
  }

  QList<UploadedAttachment> uploaded;
  try {
    auto upload = uploadPostAttachments(*pending, token);
    uploaded = co_await std::move(upload);
  } catch (const VideoProcessingFailedException& rejection) {
    // The rejection is remembered for the check above. A cancelled run leaves the tracker alone,
    // as its pending post may have been given up.
    if (!token->isCancelled()) tracker->addRejectedVideoUpload(*pendingId, rejection.message());
    throw;
  }

  token->check();
  // Nothing is awaited between the check and this call, so a cancel on this thread either stops
  // the run before the request or comes after the commit has begun and lets the request finish.
  token->beginCommit();
  std::optional<PostModel> post;
  try {
  if (pending->postId()) {
    auto update = updatePostRequest(editReferences(pending->attachments(), uploaded), pending->body(),
                                    pending->channelId(), *pending->postId(), pending->type(), token->http());
    const QJsonObject answer = co_await std::move(update);
    post = PostModel::fromJson(dataObject(answer, "PUT /api/postsV1046"));
  } else {
    // Files finished by an earlier run are kept with their rows and go along.
    auto create = createPostRequest(pending->body(), pending->type(), pending->channelId(), pending->options(),
                                    editReferences(pending->attachments(), uploaded), token->http(), *pendingId);
    const core::HttpReply reply = co_await std::move(create);
    // A 204 counts as success without a body: the post stays empty, so nothing is saved locally or
    // logged, but the queue is still cleared.
    if (reply.status != 204) {
      post = PostModel::fromJson(dataObject(responseObject(reply, "POST /api/groups/postsV1043"), "POST postsV1043"));
      if (analytics) {
        // Logging is not awaited, so a slow or failing analytics call neither delays nor fails the
        // publishing.
        core::unawaited(analytics->logPostCreated(post->id(), post->typeString(), int(post->images().size()),
                                                  int(post->videos().size())),
                        QStringLiteral("Analytics POST_CREATE failed: "));
      }
    }
  }
  } catch (const core::RequestError& error) {
    // A 503 or 429 goes on unchanged and can be tried again, while a 403 becomes PostRefused. The
    // message is empty if the answer has none.
    if (!isFinalRefusal(error.status())) throw;
    const QString message = error.data().toObject().value(QStringLiteral("message")).toString();
    throw PostRefused(error.status(), message);
  }

  // The server holds the post now: store it and take it out of the queue even
  // if the run was cancelled meanwhile, so that it is never sent twice.
  if (post) {
    auto save = pending->postId() ? local->savePost(*post) : local->savePostWithFeedIndexes(*post);
    co_await std::move(save);
  }
  auto clear = clearPendingPosts();
  co_await std::move(clear);
  if (token->isCancelled()) co_return;
  tracker->removeRejectedVideoUpload(*pendingId);
  // An edit announces a video only if it is among the pending files, not if the post merely kept
  // one. For a new post the stored attachments count too, since they are published for the first
  // time.
  const QList<UploadedAttachment> sentAlong =
      pending->postId() ? uploaded : editReferences(pending->attachments(), uploaded);
  const bool hasVideo =
      std::any_of(sentAlong.begin(), sentAlong.end(), [](const UploadedAttachment& a) { return a.type == "video"; });
  if (hasVideo && announce) announce();
}

}  // namespace quorvel
