/*
 * Shows suggested channels while the search field is empty and paged search results otherwise.
 * Typed text goes from setSearchText through the delayed runDebounce to setDebounced, which drops
 * the old pages and asks for page 1; row asks for further pages as the view builds its rows. The
 * coroutines hold the page by QPointer, since it can be destroyed while they wait. Two counters
 * tell late answers from current ones: debounceSerial_ for keystrokes and generation_ for the set
 * of pages.
 */
#include "features/channels/channels_page_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "data/services/analytics_service.h"
#include "data/services/channel_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "features/channels/channel_tiles.h"

namespace quorvel {

namespace {
void passDiscoverTask(QCoro::Task<void> task) { core::unawaited(std::move(task), QStringLiteral("Discover: ")); }
}  // namespace

ChannelsPageState::ChannelsPageState(QObject* parent) : PostViewsState(parent) {}

ChannelsPageState::~ChannelsPageState() = default;

void ChannelsPageState::onAttached() {
  PostViewsState::onAttached();
  core::ProviderContainer* c = container();
  // Attaching may happen more than once; the watches, the first refresh and the announcement start
  // only the first time a container is present.
  if (!c || started_) return;
  started_ = true;
  std::shared_ptr<ChannelService> service = c->read(channelServiceProvider);
  // The watch is the only writer of suggested_. refreshSuggested stores no channels itself, so a
  // refreshed list reaches the page through here.
  suggestedWatch_ = service->watchSuggestedChannels().listen([this](const QList<ChannelModel>& channels) {
    QVariantList tiles;
    for (const ChannelModel& channel : channels) tiles.append(channelTileData(channel));
    suggested_ = tiles;
    Q_EMIT suggestedChanged();
  });
  refreshSuggested();
  passDiscoverTask(runAnnouncement(this, c));
  subscriptions_.push_back(c->listen(
      discoverResetProvider,
      [this](const int*, const int& value) {
        // The first value only marks the start.
        if (resetSeen_ && *resetSeen_ != value) reset();
        // Stored after the comparison, so a repeated value resets nothing: 4, 4, 5 gives one
        // reset, at the 5.
        resetSeen_ = value;
      },
      true));
}

void ChannelsPageState::refreshSuggested() {
  core::ProviderContainer* c = container();
  if (!c) return;
  suggestedLoading_ = true;
  Q_EMIT suggestedChanged();
  // The lambda captures nothing and takes what it needs as parameters, which are kept in the
  // coroutine frame. Captures would be gone once `run` goes out of scope, while the task may still
  // be waiting.
  auto run = [](QPointer<ChannelsPageState> self, std::shared_ptr<ChannelService> service) -> QCoro::Task<void> {
    auto done = [self] {
      if (!self) return;
      self->suggestedLoading_ = false;
      Q_EMIT self->suggestedChanged();
    };
    try {
      auto refresh = service->refreshSuggestedChannels();
      co_await std::move(refresh);
    } catch (...) {
      // The cached suggestions stay on screen.
    }
    // Reached after success and failure alike, so the loading flag cannot stay set after an error.
    done();
  };
  passDiscoverTask(run(this, c->read(channelServiceProvider)));
}

QCoro::Task<void> ChannelsPageState::runAnnouncement(QPointer<ChannelsPageState> self,
                                                     core::ProviderContainer* container) {
  std::shared_ptr<SupportDao> support = container->read(supportDaoProvider);
  auto read = support->getConfig(QStringLiteral("discoverDialogShown"));
  // A stored value of any content is enough to keep the dialog away.
  if ((co_await std::move(read)).has_value()) co_return;
  co_await core::sleep(std::chrono::milliseconds(500));
  // The page may have been left or destroyed during the half second, so this check comes before
  // anything is shown on it.
  if (!self || !self->mounted()) co_return;
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  DialogState::Info info;
  info.iconName = QStringLiteral("globe");
  info.title = AccountPageState::tr(QStringLiteral("17_1_discover_page_announcement_title"));
  info.text = AccountPageState::tr(QStringLiteral("17_1_discover_page_announcement_helpText"));
  info.primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_got_it_button_label"));
  info.showSecondary = true;
  info.secondaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_not_now_button_label"));
  // The callback holds the service itself and not the page, so it does not depend on the page
  // still existing. Only this button records the announcement as shown; the secondary one just
  // closes the dialog.
  info.onPrimary = [service](DialogState& dialog) {
    dialog.close();
    core::unawaited(service->markDiscoverDialogShown(), QStringLiteral("Discover: announcement flag: "));
  };
  info.onSecondary = [](DialogState& dialog) { dialog.close(); };
  self->showInfoDialog(QStringLiteral("discoverAnnouncement"), std::move(info));
}

void ChannelsPageState::reset() {
  clearFocus();
  setSearchText(QString());
  // Sections count as not reached again, so each can be reported once more after a reset.
  reached_.clear();
  Q_EMIT resetRequested();
}

void ChannelsPageState::clearSearch() {
  clearFocus();
  setSearchText(QString());
}

void ChannelsPageState::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  if (text.isEmpty()) clearFocus();
  Q_EMIT searchTextChanged();
  // showResults depends on searchText_ too but notifies through debouncedChanged, so this is
  // emitted although debounced_ has not changed yet.
  Q_EMIT debouncedChanged();
  // Clearing the text takes the same delayed path: debounced_ keeps the old text for 800 ms, while
  // showResults is already false because searchText_ is empty.
  passDiscoverTask(runDebounce(this, text, ++debounceSerial_));
}

QCoro::Task<void> ChannelsPageState::runDebounce(QPointer<ChannelsPageState> self, QString text, int serial) {
  try {
    co_await core::sleep(kDebounce);
  } catch (...) {
    co_return;
  }
  // Only the latest keystroke gets through. With "ab" typed at 0 ms and "abc" at 300 ms, the first
  // task wakes at 800 ms with serial 1 against 2 and stops; the second applies "abc" at 1100 ms.
  if (!self || self->debounceSerial_ != serial) co_return;
  self->setDebounced(text);
}

void ChannelsPageState::setDebounced(const QString& text) {
  // Text changed and restored within the delay ends here, so the loaded pages stay and no new
  // search runs.
  if (text == debounced_) return;
  debounced_ = text;
  pages_.clear();
  // Raised together with clearing the pages; without it an answer for the old text would be
  // inserted as a page of the new one.
  ++generation_;
  pageOneFailed_ = false;
  ++version_;
  if (text.size() >= 2) {
    logEvent(QStringLiteral("CHANNEL_SEARCH"), QStringLiteral("searched for a channel"));
    watchPage(1);
  }
  Q_EMIT debouncedChanged();
  Q_EMIT resultsChanged();
}

void ChannelsPageState::watchPage(int page) {
  core::ProviderContainer* c = container();
  // A page that is loading or has failed is also in pages_, so building its rows again sends no
  // second request. A failed page is asked for again only after setDebounced or runRefresh has
  // cleared the pages.
  if (!c || debounced_.size() < 2 || pages_.contains(page)) return;
  // The loading entry goes in before the request starts; it is what stops the next row of the same
  // page from asking again.
  pages_.insert(page, Page{});
  passDiscoverTask(runPage(this, c->read(searchServiceProvider), analytics(), debounced_, page, generation_));
}

QCoro::Task<void> ChannelsPageState::runPage(QPointer<ChannelsPageState> self, std::shared_ptr<SearchService> service,
                                             std::shared_ptr<AnalyticsService> analytics, QString query, int page,
                                             int generation) {
  Page result;
  try {
    auto search = service->search(page, query);
    result.page = co_await std::move(search);
    result.status = Page::Status::loaded;
  } catch (...) {
    result.status = Page::Status::error;
  }
  // Counted before the check for a stale answer, so a search that found something is logged even
  // when the text has changed since or the page is gone. Later pages and empty results are not
  // logged.
  if (result.status == Page::Status::loaded && page == 1 && !result.page.items().isEmpty() && analytics) {
    int channels = 0;
    int posts = 0;
    for (const SearchModel& item : result.page.items()) {
      if (item.channel) ++channels;
      if (item.post) ++posts;
    }
    core::unawaited(analytics->logEvent(QStringLiteral("DISCOVER_SEARCH"),
                                        QStringLiteral("searched for '") + query + QStringLiteral("'"),
                                        QJsonObject{{QStringLiteral("keyword"), query},
                                                    {QStringLiteral("channel_results"), channels},
                                                    {QStringLiteral("post_results"), posts}}),
                    QStringLiteral("Analytics DISCOVER_SEARCH failed: "));
  }
  // The page is gone, or its pages were cleared while this request was under way.
  if (!self || self->generation_ != generation) co_return;
  self->pages_.insert(page, result);
  if (page == 1) {
    const bool failed = result.status == Page::Status::error;
    if (failed && !self->pageOneFailed_) self->toast(QStringLiteral("3_1_error_network_helptext"));
    self->pageOneFailed_ = failed;
  }
  ++self->version_;
  Q_EMIT self->resultsChanged();
}

int ChannelsPageState::rowCount() const {
  const auto it = pages_.constFind(1);
  const int total = it != pages_.constEnd() && it->status == Page::Status::loaded ? it->page.meta().total() : 0;
  // At least one row even before page 1 has loaded, so that the view builds row 0, which shows the
  // progress, the "nothing" row or an empty row.
  return std::max(total, 1);
}

QVariantMap ChannelsPageState::row(int index) {
  if (index < 0 || debounced_.size() < 2) return {{QStringLiteral("kind"), QStringLiteral("empty")}};
  // Pages count from 1 and places from 0: with 15 rows to a page, index 37 is page 3, place 7.
  const int p = index / kPageSize + 1;
  const int k = index % kPageSize;
  watchPage(p);
  // The following page is requested ahead; its first item also decides the rounding of this page's
  // last channel row.
  watchPage(p + 1);
  // Taken only after both calls above, because an insertion into the hash can move its entries and
  // leave an earlier reference dangling.
  const Page& page = pages_[p];
  if (page.status == Page::Status::loading) {
    // One progress row stands for the whole loading page; its other places stay empty.
    if (k != 0) return {{QStringLiteral("kind"), QStringLiteral("empty")}};
    return {{QStringLiteral("kind"), p == 1 ? QStringLiteral("firstProgress") : QStringLiteral("progress")}};
  }
  if (page.status == Page::Status::error) return {{QStringLiteral("kind"), QStringLiteral("empty")}};
  const QList<SearchModel>& items = page.page.items();
  if (page.page.meta().currentPage() == 1 && (page.page.meta().total() == 0 || items.isEmpty()) && k == 0) {
    return {{QStringLiteral("kind"), QStringLiteral("nothing")}};
  }
  if (k >= items.size()) return {{QStringLiteral("kind"), QStringLiteral("empty")}};
  const SearchModel& item = items.at(k);
  if (item.channel) {
    // Consecutive channel rows form one card.
    bool nextIsChannel = false;
    if (k + 1 < items.size()) {
      nextIsChannel = items.at(k + 1).channel.has_value();
    } else {
      // Until the next page has loaded, the card is closed at the page's end. When that page
      // arrives, resultsChanged has the rows read again and the card can continue.
      const auto next = pages_.constFind(p + 1);
      nextIsChannel = next != pages_.constEnd() && next->status == Page::Status::loaded &&
                      !next->page.items().isEmpty() && next->page.items().first().channel.has_value();
    }
    // Also true in mid-page when the next item is not a channel. For channel, channel, post, row 0
    // stays open below and row 1 gets the round bottom.
    const bool lastOfPage = k == items.size() - 1 || !items.at(k + 1).channel.has_value();
    return {{QStringLiteral("kind"), QStringLiteral("channel")},
            {QStringLiteral("channel"), channelTileData(*item.channel)},
            {QStringLiteral("roundTop"), index == 0},
            {QStringLiteral("roundBottom"), lastOfPage && !nextIsChannel}};
  }
  if (item.post) {
    remember(*item.post);
    QVariantMap search = postSearchCardData(*item.post);
    search.insert(QStringLiteral("title"),
                  AccountPageState::tr(QStringLiteral("4_7_view_a_post_title"),
                     {{QStringLiteral("firstname"), search.value(QStringLiteral("firstName"))}}));
    return {{QStringLiteral("kind"), QStringLiteral("post")},
            {QStringLiteral("key"), QStringLiteral("search_") + item.post->id()},
            {QStringLiteral("post"), viewData(*item.post)},
            {QStringLiteral("search"), search}};
  }
  return {{QStringLiteral("kind"), QStringLiteral("empty")}};
}

void ChannelsPageState::sectionReached(const QString& section) {
  if (reached_.contains(section)) return;
  reached_.insert(section);
  logEvent(QStringLiteral("DISCOVER_SECTION_REACHED"), QStringLiteral("scrolled a discover section into view"),
           QJsonObject{{QStringLiteral("section"), section}});
}

void ChannelsPageState::openChannelTile(const QString& channelId) {
  clearFocus();
  openChannel(channelId);
}

void ChannelsPageState::refresh() {
  core::ProviderContainer* c = container();
  if (!c || refreshing_) return;
  // Set before the task starts, because with an empty search text runRefresh clears the flag again
  // without waiting for anything.
  refreshing_ = true;
  Q_EMIT refreshingChanged();
  passDiscoverTask(runRefresh(this, c));
}

QCoro::Task<void> ChannelsPageState::runRefresh(QPointer<ChannelsPageState> self, core::ProviderContainer* container) {
  if (self->searchText_.isEmpty()) {
    // Not awaited: refreshing_ drops at once, and suggestedLoading_ tells of the request still
    // running.
    self->refreshSuggested();
  } else if (self->debounced_.size() >= 2) {
    self->pages_.clear();
    // Requests sent before the refresh now carry an old generation and are dropped. The number is
    // kept so that this answer is dropped too if the text changes while it is awaited.
    const int generation = ++self->generation_;
    self->pageOneFailed_ = false;
    Page result;
    try {
      auto search = container->read(searchServiceProvider)->search(1, self->debounced_);
      result.page = co_await std::move(search);
      result.status = Page::Status::loaded;
    } catch (...) {
      result.status = Page::Status::error;
    }
    if (self && self->generation_ == generation) {
      if (result.status == Page::Status::error) self->toast(QStringLiteral("3_1_error_network_helptext"));
      self->pageOneFailed_ = result.status == Page::Status::error;
      self->pages_.insert(1, result);
      ++self->version_;
      Q_EMIT self->resultsChanged();
    }
  } else {
    // One character typed: the page of the current debounced text is read again.
    try {
      // With no debounced text yet there is nothing to ask for, and the refresh ends at once.
      if (!self->debounced_.isEmpty()) {
        auto search = container->read(searchServiceProvider)->search(1, self->debounced_);
        co_await std::move(search);
      }
    } catch (...) {
      if (self) self->toast(QStringLiteral("3_1_error_network_helptext"));
    }
  }
  // Every branch ends here, also when the answer was stale; otherwise refreshing_ would stay set
  // and refresh would refuse all later calls.
  if (!self) co_return;
  self->refreshing_ = false;
  Q_EMIT self->refreshingChanged();
}

}  // namespace quorvel
