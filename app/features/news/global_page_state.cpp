/*
 * Drives the stories feed. The topic and region providers hold the filters; a change to either
 * comes back through a subscription that copies the value and calls watchFeed. That builds a new
 * StoryFeedLoader, whose paging signal goes through showStories to become the card maps of the
 * view. onAttached sets all this up, so the feed has no loader before it has run. Beside the feed,
 * a welcome dialog is offered on attaching and when the router reports this route as current,
 * until a stored flag says it was acknowledged.
 */
#include "features/news/global_page_state.h"

#include "core/async/signal_wait.h"
#include "core/async/unawaited.h"
#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "data/database/support_dao.h"
#include "data/services/analytics_service.h"
#include "data/services/news_providers.h"
#include "data/services/news_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "features/news/prayers_page_state.h"
#include "features/news/story_views.h"

#include <QJsonObject>
#include <QTimer>

namespace quorvel {

namespace {
const QString kWelcomeFlag = QStringLiteral("newsWelcomeAcknowledged");

// Pairs of name and slug. regionOptions walks them from the top, so their order here is the order
// offered to the view.
const QList<std::pair<QString, QString>>& defaultRegionOptions() {
  static const QList<std::pair<QString, QString>> options = {
      {QStringLiteral("Africa"), QStringLiteral("africa")},
      {QStringLiteral("Asia"), QStringLiteral("asia")},
      {QStringLiteral("Europe"), QStringLiteral("europe")},
      {QStringLiteral("North America"), QStringLiteral("north-america")},
      {QStringLiteral("South America"), QStringLiteral("south-america")},
      {QStringLiteral("Oceania"), QStringLiteral("oceania")}};
  return options;
}
}  // namespace

QString topicDisplayLabel(const QList<std::pair<QString, QString>>& topics, const QString& name) {
  for (const auto& [topicName, title] : topics) {
    if (topicName == name) return title.isEmpty() ? topicName : title;
  }
  return name;
}

QString regionDisplayLabel(const QList<std::pair<QString, QString>>& options, const QString& slug) {
  for (const auto& [name, optionSlug] : options) {
    if (optionSlug != slug) continue;
    const QString key = regionLabelKey(slug);
    const QString translated = AccountPageState::tr(key);
    // A result equal to the key is taken as a missing translation, and the option's own name is
    // used.
    return translated == key || translated.isEmpty() ? name : translated;
  }
  return slug;
}

// Topic "health" with region "asia" gives "topic:health|region:asia"; the region alone gives
// "all|region:asia".
QString storyFeedKey(const std::optional<QString>& region, const std::optional<QString>& topic) {
  QString key = topic ? QStringLiteral("topic:") + *topic : QStringLiteral("all");
  if (region) key += QStringLiteral("|region:") + *region;
  return key;
}

GlobalPageState::GlobalPageState(QObject* parent) : AccountPageState(parent) {}

// A suspended maybeShowWelcome holds its own copy of this shared flag and can still read it after
// the page is gone.
GlobalPageState::~GlobalPageState() { *alive_ = false; }

QString GlobalPageState::feedKey() const { return storyFeedKey(region_, topic_); }

QString GlobalPageState::feedIdentity() const {
  return QStringLiteral("story_feed_") + topic_.value_or(QStringLiteral("all")) + QStringLiteral("_") +
         region_.value_or(QStringLiteral("all"));
}

QString GlobalPageState::topicLabel() const {
  return topic_ ? topicDisplayLabel(topicList_, *topic_) : QString();
}

QString GlobalPageState::regionLabel() const {
  return region_ ? regionDisplayLabel(defaultRegionOptions(), *region_) : QString();
}

QVariantList GlobalPageState::topicOptions() const {
  QVariantList out;
  for (const auto& [name, title] : topicList_)
    out.append(QVariantMap{{QStringLiteral("value"), name}, {QStringLiteral("label"), topicDisplayLabel(topicList_, name)}});
  return out;
}

QVariantList GlobalPageState::regionOptions() const {
  QVariantList out;
  for (const auto& [name, slug] : defaultRegionOptions())
    out.append(QVariantMap{{QStringLiteral("value"), slug},
                           {QStringLiteral("label"), regionDisplayLabel(defaultRegionOptions(), slug)}});
  return out;
}

void GlobalPageState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  viewers_ = c->listen(newsViewerCountProvider, [this](const auto*, const auto& value) {
    // An update without a value keeps the last known count and does not return it to -1.
    if (!value.hasValue() || int(*value.valueOrNull()) == viewerCount_) return;
    viewerCount_ = int(*value.valueOrNull());
    Q_EMIT viewerCountChanged();
  });
  // Watched so that the topics are loaded and stored while the page is shown.
  topicsLoader_ = c->listen(topicsLoaderProvider, [](const auto*, const auto&) {});
  topic_ = c->read(feedTopicProvider);
  region_ = c->read(feedRegionProvider);
  topicSubscription_ = c->listen(feedTopicProvider, [this](const auto*, const auto& value) {
    // A repeated value stops here; going on would throw away the loaded pages and the scroll
    // position for the same feed.
    if (value == topic_) return;
    topic_ = value;
    // Sent before watchFeed, so that bindings on feedKey and feedIdentity already name the new
    // filter when the cards are emptied.
    Q_EMIT filtersChanged();
    watchFeed();
  });
  regionSubscription_ = c->listen(feedRegionProvider, [this](const auto*, const auto& value) {
    if (value == region_) return;
    region_ = value;
    Q_EMIT filtersChanged();
    watchFeed();
  });
  topics_ = c->read(newsDaoProvider)->watchNewsTopics().listen([this](const QList<NewsTopicsTableData>& rows) {
    topicList_.clear();
    for (const NewsTopicsTableData& row : rows) topicList_.append({row.name, row.title});
    // The chosen filter is the same, but topicLabel and topicOptions are worked out from the list
    // just replaced.
    Q_EMIT filtersChanged();
  });
  watchFeed();
  Q_EMIT filtersChanged();
  std::shared_ptr<bool> alive = alive_;
  // The zero timer puts this off until control is back in the event loop, after onAttached has
  // returned. With the page as its context, it does not fire if the page is destroyed first.
  QTimer::singleShot(0, this, [this] {
    logEvent(QStringLiteral("GLOBAL_VIEWED"), QStringLiteral("viewed the global area"));
    core::unawaited(maybeShowWelcome(), QStringLiteral("Global page: "));
  });
  if (router()) connect(router(), &core::StackRouter::changed, this, &GlobalPageState::routeChanged);
}

void GlobalPageState::routeChanged() {
  if (router() && router()->currentRouteName() == QLatin1String("GlobalRoute"))
    core::unawaited(maybeShowWelcome(), QStringLiteral("Global page: "));
}

QCoro::Task<void> GlobalPageState::maybeShowWelcome() {
  if (welcomeShowing_) co_return;
  core::ProviderContainer* c = container();
  if (!c) co_return;
  std::shared_ptr<SupportDao> dao = c->read(supportDaoProvider);
  // Copied into the coroutine before the wait, because the page may be destroyed while the flag is
  // read. After the wait this copy must be tested before any member is touched.
  std::shared_ptr<bool> alive = alive_;
  welcomeShowing_ = true;  // held while the flag is read, so that two checks open one dialog
  const std::optional<ConfigTableData> acknowledged = co_await dao->getConfig(kWelcomeFlag);
  if (!*alive) co_return;
  // A stored row counts as acknowledged whatever its value. Lowering welcomeShowing_ here lets a
  // later route change check again.
  if (acknowledged || !mounted()) {
    welcomeShowing_ = false;
    co_return;
  }
  // Announced only now that a dialog is due; a check that ends early sends no signal.
  Q_EMIT welcomeChanged();
  QPointer<GlobalPageState> self(this);
  DialogState* dialog = showInfoDialog(
      QStringLiteral("newsWelcome"),
      DialogState::Info{
          .iconName = QStringLiteral("globe"),
          .title = AccountPageState::tr(QStringLiteral("21_0_global_stories_pageTitle")),
          .text = AccountPageState::tr(QStringLiteral("20_0_news_welcome_helpText")),
          .primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_got_it_button_label")),
          .onPrimary =
              [dao](DialogState& d) {
                // Only this button stores the flag. The other one just closes the dialog, so the
                // next check offers it again. The lambda captures the DAO and not the page, so the
                // write does not need the page to exist.
                d.close();
                core::unawaited(dao->upsertConfig(ConfigTableCompanion{.key = kWelcomeFlag, .value = QStringLiteral("true")}),
                                QStringLiteral("Global page: "));
              },
          .showSecondary = true,
          .secondaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_not_now_button_label")),
          .onSecondary = [](DialogState& d) { d.close(); }});
  if (!dialog) {
    welcomeShowing_ = false;
    Q_EMIT welcomeChanged();
    co_return;
  }
  connect(dialog, &DialogState::closed, this, [self] {
    if (!self) return;
    self->welcomeShowing_ = false;
    Q_EMIT self->welcomeChanged();
  });
}

void GlobalPageState::watchFeed() {
  core::ProviderContainer* c = container();
  if (!c) return;
  // The old feed is emptied and reported before its successor exists. The offset goes back to
  // unknown, since a position in the old list means nothing in the new one.
  cards_.clear();
  stories_.clear();
  scrollOffset_.reset();
  Q_EMIT cardsChanged();
  // Another topic or region is another list with a loader of its own.
  loader_ = std::make_unique<StoryFeedLoader>(*c, topic_, region_);
  // The assignment above destroyed the previous loader and with it its connections, so its signals
  // can no longer reach showStories. The callbacks below test a QPointer and do nothing once the
  // page is gone.
  StoryFeedLoader* loader = loader_.get();
  QPointer<GlobalPageState> self(this);
  loader->showToast = [self](const QString& key) {
    if (self) self->toast(key);
  };
  loader->setScroll(StoryFeedLoader::Scroll{
      .offset = [self]() -> std::optional<double> { return self ? self->scrollOffset_ : std::nullopt; },
      .animateToTop = [self](std::chrono::milliseconds duration) -> QCoro::Task<void> {
        if (!self) co_return;
        // Asks the view to scroll, then waits for scrollToTopEnded. The view has to call
        // scrolledToTop when its animation is over, as that is what sends the signal.
        Q_EMIT self->scrollToTopRequested(int(duration.count()));
        co_await core::nextSignal(self.data(), &GlobalPageState::scrollToTopEnded);
      },
  });
  connect(loader, &StoryFeedLoader::pagingChanged, this, [this] {
    if (loader_) showStories(loader_->items());
  });
  connect(loader, &StoryFeedLoader::flagsChanged, this, &GlobalPageState::feedStateChanged);
  connect(loader, &StoryFeedLoader::refreshingChanged, this, &GlobalPageState::feedStateChanged);
  // The loading properties are read through loader_, which has just been replaced, so they are
  // announced before the new loader has sent anything.
  Q_EMIT feedStateChanged();
  // The list asks for its first page as soon as it is shown.
  loader->fetchNextPage();
}

void GlobalPageState::loadMore() {
  if (loader_ && !loader_->paging().state().error && loader_->nextPageKey()) loader_->fetchNextPage();
}

void GlobalPageState::retryPage() {
  // Leaves out loadMore's error test, which would block the very case this call is for.
  if (loader_) loader_->fetchNextPage();
}

void GlobalPageState::refresh() {
  // Pulling again during a refresh is ignored, so it does not ask for a second one.
  if (loader_ && !loader_->refreshing()) loader_->requestRefresh();
}

void GlobalPageState::toggleReaction(const QString& storyId, const QString& kind) {
  for (const NewsStoryModel& story : stories_) {
    // The view knows only the id, while the reaction call takes the whole model. An id that is no
    // longer in the list does nothing.
    if (story.id() == storyId) return tapStoryReaction(*this, story, kind);
  }
}

void GlobalPageState::showStories(const QList<NewsStoryModel>& stories) {
  // Kept beside the cards so that toggleReaction can find the model. The loader hands over its
  // whole list, so the cards are rebuilt and not appended to.
  stories_ = stories;
  cards_.clear();
  const QString key = feedKey();
  for (int i = 0; i < stories.size(); ++i) {
    QVariantMap m = storyViewMap(stories.at(i));
    // Of three stories with no topic chosen, the first is the lead and two are list cards; with a
    // topic chosen, all three are list cards.
    const bool lead = i == 0 && !topic_;
    m.insert(QStringLiteral("card"), lead ? QStringLiteral("lead") : QStringLiteral("list"));
    // List keys carry the feed key, so story 42 is "story_all_42" in one feed and
    // "story_topic:health_42" in another, two separate identities.
    m.insert(QStringLiteral("key"), lead ? QStringLiteral("story_hero_") + stories.at(i).id()
                                         : QStringLiteral("story_") + key + QStringLiteral("_") + stories.at(i).id());
    m.insert(QStringLiteral("showTopics"), !topic_);
    cards_.append(m);
  }
  Q_EMIT cardsChanged();
  // loadingMore, morePageFailed and hasMore also depend on whether cards_ is empty, so new cards
  // can change them.
  Q_EMIT feedStateChanged();
}

void GlobalPageState::chooseTopic(const QString& name) {
  core::ProviderContainer* c = container();
  if (!c) return;
  const std::optional<QString> value = name.isEmpty() ? std::nullopt : std::optional(name);
  // Only the provider is set here; topic_ and the feed follow through the subscription made in
  // onAttached. The event below uses the local value and so does not depend on topic_ being
  // updated yet.
  c->notifier(feedTopicProvider).set(value);
  logEvent(QStringLiteral("STORIES_TOPIC_FILTER"), QStringLiteral("changed the stories feed topic filter"),
           QJsonObject{{QStringLiteral("topic"), value.value_or(QStringLiteral("all"))},
                       {QStringLiteral("region"), region_.value_or(QStringLiteral("all"))}});
}

void GlobalPageState::chooseRegion(const QString& slug) {
  core::ProviderContainer* c = container();
  if (!c) return;
  const std::optional<QString> value = slug.isEmpty() ? std::nullopt : std::optional(slug);
  c->notifier(feedRegionProvider).set(value);
  // The region event carries the region alone, while the topic event carries both filters.
  logEvent(QStringLiteral("STORIES_REGION_FILTER"), QStringLiteral("changed the stories feed region filter"),
           QJsonObject{{QStringLiteral("region"), value.value_or(QStringLiteral("all"))}});
}

void GlobalPageState::clearTopic() {
  // Unlike chooseTopic with an empty text, this logs no filter event.
  if (core::ProviderContainer* c = container()) c->notifier(feedTopicProvider).set(std::nullopt);
}

void GlobalPageState::openStory(const QString& storyId) {
  if (router()) core::unawaited(router()->push(StoryDetailRoute({.storyId = storyId})), QStringLiteral("Global page: "));
}

void GlobalPageState::logEvent(const QString& name, const QString& description, const QJsonObject& parameters) {
  core::ProviderContainer* c = container();
  if (!c) return;
  // Empty parameters are passed on as none, as for the viewed event. The task is not awaited, so
  // logging does not hold up the caller.
  core::unawaited(c->read(analyticsServiceProvider)
                      ->logEvent(name, description, parameters.isEmpty() ? std::nullopt : std::optional(parameters)),
                  QStringLiteral("Global page: "));
}

}  // namespace quorvel
