/*
 * Shows one story from the database while fetching it from the server. The fetch returns nothing
 * to the page: the service stores the story, and the watch on its row brings it into story_, so a
 * cached story shows even when the fetch fails. The fetch itself only drives fetchState_. A
 * generation number ties each fetch to the retry that started it, so that late answers are
 * ignored.
 */
#include "features/news/story_detail_page_state.h"

#include "core/async/unawaited.h"
#include "core/http/http_client.h"
#include "core/http/http_request_options.h"
#include "core/http/request_error.h"
#include "data/services/news_service.h"
#include "features/news/story_views.h"
#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "env/device_providers.h"
#include "env/navigation/args/story_detail_route_args.h"
#include "features/news/prayers_page_state.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace quorvel {

namespace {
// The story from the server, stored and its post refreshed.
QCoro::Task<void> fetchStoryWith(std::shared_ptr<NewsService> service, QString storyId) {
  co_await service->fetchStory(std::move(storyId));
}
}  // namespace

namespace {
// Read when a page attaches, so a replacement set later affects pages attached after it, not those
// already open.
std::function<StoryDetailPageState::StoryFetch(core::ProviderContainer&)>& defaultStoryFetch() {
  static std::function<StoryDetailPageState::StoryFetch(core::ProviderContainer&)> factory =
      [](core::ProviderContainer& container) -> StoryDetailPageState::StoryFetch {
    core::ProviderContainer* c = &container;
    // The service is read for each fetch: one read earlier may have been
    // disposed since, its clients closed with it.
    return [c](QString storyId) { return fetchStoryWith(c->read(newsServiceProvider), std::move(storyId)); };
  };
  return factory;
}
}  // namespace

// A run of line breaks is one separator, and pieces left blank after trimming are dropped: "A",
// two breaks, " B " and a final break give "A" and "B".
QStringList storyParagraphs(const QString& summary) {
  static const QRegularExpression breaks(QStringLiteral("\n+"));
  QStringList out;
  for (const QString& piece : summary.split(breaks)) {
    const QString trimmed = piece.trimmed();
    if (!trimmed.isEmpty()) out << trimmed;
  }
  return out;
}

void StoryDetailPageState::setDefaultFetch(std::function<StoryFetch(core::ProviderContainer&)> factory) {
  defaultStoryFetch() = std::move(factory);
}

StoryDetailPageState::StoryDetailPageState(QObject* parent) : AccountPageState(parent) {}

// A fetch still waiting reads this flag through its own reference and stops before touching the
// page.
StoryDetailPageState::~StoryDetailPageState() { *alive_ = false; }

QVariantMap StoryDetailPageState::story() const {
  if (!story_) return {};
  QVariantMap m = storyViewMap(*story_);
  m.insert(QStringLiteral("paragraphs"), storyParagraphs(story_->summary()));
  return m;
}

void StoryDetailPageState::onAttached() {
  core::ProviderContainer* c = container();
  const StoryDetailRouteArgs* a = args<StoryDetailRouteArgs>();
  if (!c || !a) return;
  storyId_ = a->storyId;
  fetch_ = defaultStoryFetch()(*c);
  watch_ = c->read(newsDaoProvider)->watchNewsStory(storyId_).listen([this](const std::optional<NewsStoriesTableData>& row) {
    std::optional<NewsStoryModel> story;
    if (row) {
      try {
        story = newsStoryModelFromRow(*row);
      } catch (...) {
      }
    }
    // A row that is absent or cannot be read leaves the page without a story, and replaces one
    // shown before.
    story_ = story;
    Q_EMIT storyChanged();
    if (story_ && !viewedMarked_) {
      // Set on the first story, whether or not a view is reported, because the watch emits again
      // on each later change of the row.
      viewedMarked_ = true;
      core::ProviderContainer* c = container();
      if (c && !story_->isViewed() && story_->postId().has_value())
        core::unawaited(c->read(newsServiceProvider)->markStoryViewed(*story_), QStringLiteral("Story detail: "));
    }
  });
  reconnect_ = std::make_unique<ConnectivityRestored>(
      *c->read(connectivityProvider), [this] { return !story_ && fetchState_ == QLatin1String("failed"); },
      [this] { retry(); });
  core::unawaited(runFetch(generation_), QStringLiteral("Story detail: "));
}

// The id is ignored, as this page holds a single story.
void StoryDetailPageState::toggleReaction(const QString&, const QString& kind) {
  if (story_) tapStoryReaction(*this, *story_, kind);
}

void StoryDetailPageState::retry() {
  // Makes the outcome of an earlier fetch stale. If fetch 0 fails after a retry has raised the
  // number to 1, its "failed" is dropped and the state stays "inFlight" until fetch 1 ends.
  ++generation_;
  core::unawaited(runFetch(generation_), QStringLiteral("Story detail: "));
}

void StoryDetailPageState::setFetchState(const QString& state) {
  if (state == fetchState_) return;
  fetchState_ = state;
  Q_EMIT fetchStateChanged();
}

QCoro::Task<void> StoryDetailPageState::runFetch(int generation) {
  setFetchState(QStringLiteral("inFlight"));
  if (!fetch_) co_return;
  std::shared_ptr<bool> alive = alive_;
  QString outcome = QStringLiteral("done");
  try {
    co_await fetch_(storyId_);
  } catch (const core::RequestError& error) {
    // A 404 is an answer, not a failure: the server does not have the story, so the state is
    // "done" and a reconnection does not ask again. Other errors, with or without a response,
    // count as failed.
    outcome = error.hasResponse() && error.status() == 404 ? QStringLiteral("done") : QStringLiteral("failed");
  } catch (...) {
    outcome = QStringLiteral("failed");
  }
  // The flag is tested first, because generation_ belongs to the page and cannot be read once it
  // is gone.
  if (!*alive || generation != generation_) co_return;
  setFetchState(outcome);
}

}  // namespace quorvel
