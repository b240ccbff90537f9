/*
 * Builds the world map's summaries, its spoken or shown label and the region cards in one pass,
 * rebuild(), which runs whenever the server's or the cache's summaries report. The listeners
 * merely store the latest value of their source, and rebuild() picks between the two, so their
 * order of arrival does not matter. The viewer count is followed separately with its own signal.
 * Opening a region goes the other way: it writes the shared feed filters and then pushes the page
 * that shows them.
 */
#include "features/news/regions_overview_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "data/services/news_providers.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "features/news/story_views.h"
#include "features/news/world_map.h"

#include <QJsonObject>

namespace quorvel {

namespace {
// A translation equal to its key counts as not found. The label then falls back to the summary's
// own name, and to the slug when there is no summary.
QString summaryLabel(const QString& slug, const RegionSummaryModel* summary) {
  const QString key = regionLabelKey(slug);
  const QString translated = AccountPageState::tr(key);
  if (translated != key && !translated.isEmpty()) return translated;
  return summary ? summary->name() : slug;
}
}  // namespace

RegionsOverviewState::RegionsOverviewState(QObject* parent) : AccountPageState(parent) {}

void RegionsOverviewState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  viewers_ = c->listen(newsViewerCountProvider, [this](const auto*, const auto& value) {
    // While the provider is loading or failing without a value, the last known count stays on
    // screen.
    if (!value.hasValue() || int(*value.valueOrNull()) == viewerCount_) return;
    viewerCount_ = int(*value.valueOrNull());
    Q_EMIT viewerCountChanged();
  });
  if (regionSummariesRefreshDue(*c)) refreshRegionSummaries(*c);
  remote_ = c->listen(regionSummariesProvider, [this](const auto*, const auto& value) {
    remoteValue_ = value;
    rebuild();
  });
  cached_ = c->listen(cachedRegionSummariesProvider, [this](const auto*, const auto& value) {
    cachedValue_ = value;
    rebuild();
  });
  // Fills the title and section state at once, even if neither source has reported a value yet.
  rebuild();
}

void RegionsOverviewState::rebuild() {
  QList<RegionSummaryModel> list;
  // A server value wins even when its list is empty; the cache is used only while the server has
  // given none.
  if (remoteValue_.hasValue()) list = *remoteValue_.valueOrNull();
  else if (cachedValue_.hasValue()) list = *cachedValue_.valueOrNull();
  QHash<QString, RegionSummaryModel> bySlug;
  for (const RegionSummaryModel& s : list) bySlug.insert(s.slug(), s);
  const bool anyLatest =
      std::any_of(list.cbegin(), list.cend(), [](const RegionSummaryModel& s) { return s.latest().has_value(); });
  // Content comes before status: if the cache holds one region with a latest story and the server
  // fails, the section is "ready", not "error". The last "ready" covers a server answer in which
  // no region has a story.
  sectionState_ = anyLatest                  ? QStringLiteral("ready")
                  : remoteValue_.isLoading() ? QStringLiteral("skeleton")
                  : remoteValue_.hasError()  ? QStringLiteral("error")
                                             : QStringLiteral("ready");
  mapSummaries_.clear();
  QStringList liveLabels;
  for (auto it = bySlug.cbegin(); it != bySlug.cend(); ++it) {
    const RegionSummaryModel& s = it.value();
    // The summary itself says which period it is shown for. With showMonth true, 4 stories this
    // month and 0 this week, the count is 4.
    const qint64 period = s.showMonth() ? s.storiesThisMonth() : s.storiesThisWeek();
    mapSummaries_.insert(it.key(), QVariantMap{{QStringLiteral("live"), s.live()},
                                               {QStringLiteral("periodCount"), period},
                                               {QStringLiteral("label"), summaryLabel(it.key(), &s)}});
  }
  // Goes through the list rather than the hash, whose order is unspecified, so the names in the
  // label keep the order of the source.
  for (const RegionSummaryModel& s : list)
    if (s.live()) liveLabels << summaryLabel(s.slug(), &s);
  const QString title = AccountPageState::tr(QStringLiteral("supporter_regions_pageTitle"));
  mapLabel_ = liveLabels.isEmpty() ? title
                                   : title + QStringLiteral(" — ") + AccountPageState::tr(QStringLiteral("20_0_news_live_label")) +
                                         QStringLiteral(": ") + liveLabels.join(QStringLiteral(", "));
  cards_.clear();
  // Cards follow the map's region order. A region without a summary gets no card, and a summary
  // whose slug is not a world region appears in the map summaries but not here.
  for (const QString& slug : worldRegionSlugs()) {
    const auto found = bySlug.constFind(slug);
    if (found == bySlug.cend()) continue;
    const RegionSummaryModel& s = *found;
    QVariantList countries;
    for (const RegionModel& country : s.activeCountries())
      countries.append(QVariantMap{{QStringLiteral("name"), country.name()},
                                   {QStringLiteral("iso"), country.iso().value_or(QString())}});
    const qint64 period = s.showMonth() ? s.storiesThisMonth() : s.storiesThisWeek();
    QVariantMap card{{QStringLiteral("slug"), slug},
                     {QStringLiteral("label"), summaryLabel(slug, &s)},
                     {QStringLiteral("live"), s.live()},
                     {QStringLiteral("countries"), countries},
                     {QStringLiteral("prayers"), s.prayersRecent()},
                     {QStringLiteral("praises"), s.praisesRecent()},
                     {QStringLiteral("quiet"), !s.latest().has_value()}};
    // A count of 0 gets no label. One story in the week uses the key ending in "Week_one", and 5
    // in the month the one ending in "Month_many".
    if (period >= 1) {
      const QString key = QStringLiteral("supporter_regions_storiesThis") +
                          (s.showMonth() ? QStringLiteral("Month") : QStringLiteral("Week")) +
                          (period == 1 ? QStringLiteral("_one") : QStringLiteral("_many"));
      card.insert(QStringLiteral("storiesLabel"), AccountPageState::tr(key, {{QStringLiteral("x"), QString::number(period)}}));
    }
    // A quiet region has none of the keys below, so QML must expect them to be undefined.
    if (s.latest()) {
      const NewsStoryModel& latest = *s.latest();
      card.insert(QStringLiteral("headline"), latest.headline());
      card.insert(QStringLiteral("metaRegion"),
                  latest.regionUndisclosed() ? AccountPageState::tr(QStringLiteral("20_0_news_common_undisclosedRegion_label"))
                                             : latest.region().value_or(QString()));
      if (latest.postCreatedAt()) card.insert(QStringLiteral("postCreatedAt"), *latest.postCreatedAt());
    }
    cards_.append(card);
  }
  Q_EMIT summariesChanged();
}

void RegionsOverviewState::openRegion(const QString& slug, const QString& source) {
  core::ProviderContainer* c = container();
  if (!c) return;
  core::unawaited(c->read(analyticsServiceProvider)
                      ->logEvent(QStringLiteral("REGIONS_REGION_OPENED"),
                                 QStringLiteral("opened a region from the world overview"),
                                 QJsonObject{{QStringLiteral("region"), slug}, {QStringLiteral("source"), source}}),
                  QStringLiteral("Regions: "));
  // The filters are set before the push, so the page opened below finds them in place. The topic
  // is cleared, or one chosen earlier would narrow the region's stories. Without a router the
  // filters still change, but no page opens.
  c->notifier(feedRegionProvider).set(slug);
  c->notifier(feedTopicProvider).set(std::nullopt);
  if (router()) {
    c->notifier(tabReturnProvider).set(1);
    core::unawaited(router()->push(core::RouteValue{.name = QStringLiteral("GlobalRoute")}),
                    QStringLiteral("Regions: "));
  }
}

}  // namespace quorvel
