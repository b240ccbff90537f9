#pragma once

#include "core/providers/providers.h"
#include "data/models/news_story_model.h"
#include "kit/connectivity_restored.h"
#include "kit/paging_controller.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class NewsService;

// The state behind one paged story list (the Global feed of a topic and a
// region): pages are fetched through the news service, but the list shown is
// always the cached list of the loader's feed key, in position order.
//
// The view supplies its scroll position and animation (scroll) and shows the
// toasts it is told of (showToast); it calls fetchNextPage when the list nears
// its end and requestRefresh for pull-to-refresh. A loader lives as long as
// its list; another topic or region gets a new loader.
class StoryFeedLoader : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString feedKey READ feedKey CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY flagsChanged)
  Q_PROPERTY(bool firstPageFailed READ firstPageFailed NOTIFY flagsChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

 public:
  using Paging = PagingController<QString, NewsStoryModel>;

  // The ease-out curve and the time of the scroll to the top of a global refresh.
  static constexpr std::chrono::milliseconds kScrollToTopDuration{500};

  // The list's scroll controller as the view offers it.
  struct Scroll {
    // The current offset; none while the list has no scroll position.
    std::function<std::optional<double>()> offset;
    // Animates to offset 0 in the given time (cubic 0.0, 0.0, 0.58, 1.0).
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> animateToTop;
  };

  StoryFeedLoader(core::ProviderContainer& container, std::optional<QString> topic, std::optional<QString> region,
                  QObject* parent = nullptr);
  ~StoryFeedLoader() override;

  const QString& feedKey() const { return feedKey_; }
  const std::optional<QString>& topic() const { return topic_; }
  const std::optional<QString>& region() const { return region_; }
  const std::optional<QString>& nextPageKey() const { return nextPageKey_; }
  bool isLoading() const { return isLoading_; }
  bool firstPageFailed() const { return firstPageFailed_; }
  // The pull-to-refresh indicator is shown.
  bool refreshing() const { return refreshing_; }

  Paging& paging() { return paging_; }
  const Paging& paging() const { return paging_; }
  // The stories shown: the cached list of the feed key.
  QList<NewsStoryModel> items() const { return paging_.state().items(); }

  void setScroll(Scroll scroll) { scroll_ = std::move(scroll); }
  // Told of a toast to show (a translation key).
  std::function<void(const QString& key)> showToast;

  // The list nears its end: the paging controller asks for the next page.
  Q_INVOKABLE void fetchNextPage() { paging_.fetchNextPage(); }
  // The pull-to-refresh controller's refresh: the indicator shows while the
  // refresh action runs.
  Q_INVOKABLE void requestRefresh();

  // The paging controller's page fetch: the page is fetched and saved, the
  // next page key stored; no items are returned (they come from the cache).
  // A later page that fails fails with "story page " + key + " failed".
  QCoro::Task<QList<NewsStoryModel>> fetchPage(QString key);
  // The refresh action: page 1 again, replacing the feed's cached list; a
  // failure shows the network toast and keeps the list.
  QCoro::Task<void> refresh();

 Q_SIGNALS:
  void flagsChanged();
  void refreshingChanged();
  // The paging controller's state changed (items, loading, error).
  void pagingChanged();

 private:
  // Flags shared with the fetches under way, which touch nothing of a
  // loader that is gone.
  struct Life {
    bool mounted = true;
    quint64 refreshTokens = 0;
  };

  void showCached(const QList<NewsStoryModel>& stories);
  void onGlobalRefresh();
  static QCoro::Task<void> runGlobalRefresh(QPointer<StoryFeedLoader> self, std::shared_ptr<Life> life,
                                            quint64 token);
  static QCoro::Task<void> runRequestedRefresh(QPointer<StoryFeedLoader> self);

  core::ProviderContainer& container_;
  std::optional<QString> topic_;
  std::optional<QString> region_;
  QString feedKey_;
  std::optional<QString> nextPageKey_ = QString();
  bool isLoading_ = true;
  bool firstPageFailed_ = false;
  bool refreshing_ = false;
  Paging paging_;
  Scroll scroll_;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
  std::vector<core::ProviderSubscription> subscriptions_;
  std::shared_ptr<core::Connectivity> connectivitySource_;
  std::unique_ptr<ConnectivityRestored> connectivity_;
};

}  // namespace quorvel
