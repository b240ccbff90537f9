#pragma once

#include "core/reactive/subscription.h"
#include "data/models/meta_page.h"
#include "data/services/channel_membership_services.h"
#include "features/post/post_views_state.h"

#include <QSet>
#include <QVariantList>

#include <memory>

namespace quorvel {

// The Discover page: the suggested channels while nothing is searched; a
// search of two characters or more, 800 ms after the last keystroke, over
// channels and posts, paged 15 at a time as the rows are built; the
// announcement shown once; the sections reported as they come into view; and
// a reset (search cleared, back to the top) whenever the slot is chosen again.
class ChannelsPageState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(QString debouncedText READ debouncedText NOTIFY debouncedChanged)
  // Results show: text typed and the debounced text at least 2 characters.
  Q_PROPERTY(bool showResults READ showResults NOTIFY debouncedChanged)
  Q_PROPERTY(bool showSections READ showSections NOTIFY searchTextChanged)
  // The suggested channels as tiles (channelTileData), null before the cache answers.
  Q_PROPERTY(QVariant suggested READ suggested NOTIFY suggestedChanged)
  Q_PROPERTY(bool suggestedLoading READ suggestedLoading NOTIFY suggestedChanged)
  // The number of result rows: the total of page 1, at least 1.
  Q_PROPERTY(int rowCount READ rowCount NOTIFY resultsChanged)
  // Grows whenever a page arrives or fails (rows read again).
  Q_PROPERTY(int resultsVersion READ resultsVersion NOTIFY resultsChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

 public:
  static constexpr std::chrono::milliseconds kDebounce{800};
  static constexpr int kPageSize = SearchService::kPageSize;

  explicit ChannelsPageState(QObject* parent = nullptr);
  ~ChannelsPageState() override;

  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  QString debouncedText() const { return debounced_; }
  bool showResults() const { return !searchText_.isEmpty() && debounced_.size() >= 2; }
  bool showSections() const { return searchText_.isEmpty(); }
  QVariant suggested() const { return suggested_; }
  bool suggestedLoading() const { return suggestedLoading_; }
  int rowCount() const;
  int resultsVersion() const { return version_; }
  bool refreshing() const { return refreshing_; }

  // Row i of the results (building it fetches its page and the next one):
  // kind "progress", "firstProgress", "empty", "nothing", "channel" (with
  // channel, roundTop, roundBottom) or "post" (with post).
  Q_INVOKABLE QVariantMap row(int index);
  // A section came into view ("suggested_channels", "regions"): reported
  // once per page life.
  Q_INVOKABLE void sectionReached(const QString& section);
  // Pull-to-refresh.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void clearSearch();
  Q_INVOKABLE void openChannelTile(const QString& channelId);

  // The pages fetched so far for the current text (tests).
  QList<int> requestedPages() const { return pages_.keys(); }

 Q_SIGNALS:
  void searchTextChanged();
  void debouncedChanged();
  void suggestedChanged();
  void resultsChanged();
  void refreshingChanged();
  // The slot was chosen again: the view clears its field and scrolls to the top.
  void resetRequested();

 protected:
  void onAttached() override;

 private:
  struct Page {
    enum class Status { loading, error, loaded } status = Status::loading;
    MetaPage<SearchModel> page;
  };
  void setDebounced(const QString& text);
  void watchPage(int page);
  void refreshSuggested();
  void reset();
  static QCoro::Task<void> runDebounce(QPointer<ChannelsPageState> self, QString text, int serial);
  static QCoro::Task<void> runPage(QPointer<ChannelsPageState> self, std::shared_ptr<SearchService> service,
                                   std::shared_ptr<AnalyticsService> analytics, QString query, int page, int generation);
  static QCoro::Task<void> runAnnouncement(QPointer<ChannelsPageState> self, core::ProviderContainer* container);
  static QCoro::Task<void> runRefresh(QPointer<ChannelsPageState> self, core::ProviderContainer* container);

  QString searchText_;
  QString debounced_;
  int debounceSerial_ = 0;
  QVariant suggested_;
  bool suggestedLoading_ = false;
  bool refreshing_ = false;
  QSet<QString> reached_;
  QHash<int, Page> pages_;
  int generation_ = 0;
  int version_ = 0;
  bool pageOneFailed_ = false;
  bool started_ = false;
  std::optional<int> resetSeen_;
  core::Subscription suggestedWatch_;
};

}  // namespace quorvel
