/*
 * Lets the member find and choose a channel, then stores the post and opens the success page. An
 * empty query shows the recent channels; other text goes through applyQuery to a search whose
 * answer counts only while its generation is the latest. The list is put together on demand by
 * shown(), which both the rows given to the page and the index given to choose() rely on. The
 * chosen channel and the typed query are kept in the draft, and finish() hands the draft's
 * contents to the publishing service.
 */
#include "features/compose/post_create_step3_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "data/services/community_service.h"
#include "data/services/post_publish_service.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

PostCreateStep3State::PostCreateStep3State(QObject* parent) : ComposePageState(parent) {}

QString PostCreateStep3State::query() const { return draft() ? draft()->channelSearchQuery : QString(); }

void PostCreateStep3State::onAttached() {
  followDraft([this] {
    Q_EMIT queryChanged();
    Q_EMIT listChanged();
  });
  Q_EMIT queryChanged();
  core::unawaited(loadRecent(), QStringLiteral("Compose: "));
  // A query kept in the draft is searched at once; the quiet time applies only to typing.
  applyQuery(query());
}

QCoro::Task<void> PostCreateStep3State::loadRecent() {
  core::ProviderContainer* c = container();
  if (!c) co_return;
  QPointer<PostCreateStep3State> self(this);
  std::shared_ptr<CommunityService> service = c->read(communityServiceProvider);
  auto load = service->recentCommunities();
  QList<ChannelModel> list = co_await std::move(load);
  if (!self) co_return;
  recent_ = std::move(list);
  Q_EMIT listChanged();
}

// The draft takes the text immediately, so it survives leaving the page, while the search waits
// for the quiet time. The timer may fire after the page is gone, hence the guarded pointer.
void PostCreateStep3State::setQuery(const QString& text) {
  if (draft()) draft()->setChannelSearchQuery(text);
  QPointer<PostCreateStep3State> self(this);
  debounce_ = core::clock().singleShot(kSearchQuiet, [self, text] {
    if (self) self->applyQuery(text);
  });
}

void PostCreateStep3State::applyQuery(const QString& query) {
  // The same text is not searched again while there are results. After a failed search there are
  // none, so the same text gets another try.
  if (query == effectiveQuery_ && (results_ || query.isEmpty())) return;
  effectiveQuery_ = query;
  // Raised for an empty query too, so an answer still on its way cannot fill a cleared search. If
  // "ab" started as 4 and "abc" as 5, a late answer to "ab" finds 5 and is dropped.
  const int generation = ++generation_;
  if (query.isEmpty()) {
    results_ = QList<ChannelModel>();
    Q_EMIT listChanged();
    return;
  }
  Q_EMIT listChanged();
  core::unawaited(search(query, generation), QStringLiteral("Compose: "));
}

QCoro::Task<void> PostCreateStep3State::search(QString query, int generation) {
  core::ProviderContainer* c = container();
  if (!c) co_return;
  QPointer<PostCreateStep3State> self(this);
  std::shared_ptr<CommunityService> service = c->read(communityServiceProvider);
  std::optional<QList<ChannelModel>> found;
  try {
    auto ask = service->searchCommunities(query);
    found = co_await std::move(ask);
  } catch (...) {
    // A failure becomes no results at all, which listKind() reports as "empty"; a search that
    // succeeded without a match holds an empty list and is reported as "none".
    found.reset();
  }
  // Only the answer to the latest query counts.
  if (!self || generation != self->generation_) co_return;
  self->results_ = found;
  Q_EMIT self->listChanged();
}

QList<ChannelModel> PostCreateStep3State::shown() const {
  const std::optional<ChannelModel> selected = draft() ? draft()->channel : std::nullopt;
  if (effectiveQuery_.isEmpty()) return PostCreateDraft::orderChannelChoices(recent_, selected, true);
  if (!results_) return {};
  return PostCreateDraft::orderChannelChoices(*results_, selected, false);
}

QString PostCreateStep3State::listKind() const {
  if (effectiveQuery_.isEmpty()) return shown().isEmpty() ? QStringLiteral("empty") : QStringLiteral("recent");
  if (!results_) return QStringLiteral("empty");
  return results_->isEmpty() ? QStringLiteral("none") : QStringLiteral("results");
}

QVariantList PostCreateStep3State::channels() const {
  QVariantList list;
  const std::optional<ChannelModel> selected = draft() ? draft()->channel : std::nullopt;
  for (const ChannelModel& channel : shown()) {
    list.append(QVariantMap{{QStringLiteral("id"), channel.id()},
                            {QStringLiteral("name"), channel.name()},
                            {QStringLiteral("memberCount"), channel.memberCount()},
                            {QStringLiteral("selected"), selected && selected->id() == channel.id()}});
  }
  return list;
}

bool PostCreateStep3State::canFinish() const { return draft() && draft()->channel.has_value() && !finishing_; }

void PostCreateStep3State::choose(int index) {
  const QList<ChannelModel> list = shown();
  if (!draft() || index < 0 || index >= list.size()) return;
  // Copied, and the kind of list noted, before the draft changes, because the choice reorders the
  // list. With recent channels A B C and none chosen, index 2 picks C and the list becomes C A B.
  const ChannelModel channel = list.at(index);
  const bool fromRecent = effectiveQuery_.isEmpty();
  draft()->setChannel(channel);
  if (fromRecent) {
    if (core::ProviderContainer* c = container()) {
      core::unawaited(c->read(analyticsServiceProvider)
                          ->logEvent(QStringLiteral("POST_CHANNEL"),
                                     QStringLiteral("selected a channel \"") + channel.name() + QLatin1Char('"'),
                                     QJsonObject{{QStringLiteral("channel_id"), channel.id()},
                                                 {QStringLiteral("channel_name"), channel.name()}}),
                      QStringLiteral("Analytics: "));
    }
  }
}

void PostCreateStep3State::finish() {
  // One press stores one post: the button is busy until the write is done.
  if (finishing_ || !canFinish()) return;
  // Set before submit() is called, so a second press is refused from the moment the write begins.
  finishing_ = true;
  Q_EMIT finishingChanged();
  Q_EMIT listChanged();
  core::unawaited(submit(), QStringLiteral("Compose: "));
}

QCoro::Task<void> PostCreateStep3State::submit() {
  QPointer<PostCreateStep3State> self(this);
  core::ProviderContainer* c = container();
  // The draft is held and the channel copied because both must last beyond this page, which may
  // close during the write. finish() has already made sure that a channel is chosen.
  const std::shared_ptr<PostCreateDraft> d = draft();
  const ChannelModel channel = *d->channel;
  std::shared_ptr<PostPublishService> service = c->read(postPublishServiceProvider);
  try {
    auto store = service->createPendingPost(d->body, channel.id(), d->pendingAttachments,
                                            core::enumValueName(d->postType), {}, std::nullopt, d->options);
    co_await std::move(store);
  } catch (...) {
    if (self) {
      // Frees the button for another attempt; the draft is left as it was.
      self->finishing_ = false;
      Q_EMIT self->finishingChanged();
      Q_EMIT self->listChanged();
    }
    passToErrorGuard(std::current_exception());
    co_return;
  }
  // The post is already stored here, so a page that has gone only skips the navigation.
  if (!self || !self->router()) co_return;
  core::StackRouter* router = self->router();
  // The whole flow gives way to the success page.
  auto replace = router->replace(PostCreateSuccessRoute({.channelName = channel.name(), .channelId = channel.id()}));
  co_await std::move(replace);
}

}  // namespace quorvel
