#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/cursor.h"
#include "data/models/news_story_model.h"
#include "features/account/account_page_state.h"
#include "kit/connectivity_restored.h"

#include <QCoroTask>
#include <QSet>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The prayer queue of the Pray slot: the cached stories of the key
// "prayers" that are neither prayed nor praised (or were already shown in
// this opening), one at a time, then the end page. Pages are loaded one at a
// time; the queue keeps loading while fewer than 3 requests are visible.
class PrayersPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The visible queue as maps: id, headline, summary, region, regionIso,
  // regionUndisclosed, postCreatedAt, postId, prayerCount, praiseCount,
  // isPrayed, isPraised, coverImageUrl, coverObjectPosition,
  // coverFacesAltered, scrimOpacity.
  Q_PROPERTY(QVariantList stories READ stories NOTIFY storiesChanged)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  // "loading", "error" or "end": what stands in place of an empty queue.
  Q_PROPERTY(QString emptyState READ emptyState NOTIFY pagingChanged)
  // No cached request at all was answered: the end view shows the empty texts.
  Q_PROPERTY(bool nothingAnswered READ nothingAnswered NOTIFY storiesChanged)
  Q_PROPERTY(bool showSwipeHint READ showSwipeHint NOTIFY hintChanged)

 public:
  using PageFetch = std::function<QCoro::Task<Cursor<NewsStoryModel>>(QString key, bool replace)>;

  explicit PrayersPageState(QObject* parent = nullptr);
  ~PrayersPageState() override;

  QVariantList stories() const { return storyMaps_; }
  int currentIndex() const { return currentIndex_; }
  QString emptyState() const;
  bool nothingAnswered() const { return nothingAnswered_; }
  bool showSwipeHint() const { return hintShown_.has_value() && !*hintShown_ && !visible_.isEmpty(); }

  // The pager shows another page (a card, or the end page at the queue's length).
  Q_INVOKABLE void pageChanged(int index);
  Q_INVOKABLE void refresh();
  // The error view's retry: a refresh, then the network toast while the error stays.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void dismissSwipeHint();
  Q_INVOKABLE void close();
  // The reaction buttons of a card: a task in QML (the pill stays busy until it ends).
  Q_INVOKABLE void toggleReaction(const QString& storyId, const QString& kind);

  // Where pages come from (the news service's prayer queue page); without
  // one, no page is loaded and the cached queue is what there is.
  static void setDefaultPageFetch(std::function<PageFetch(core::ProviderContainer&)> factory);

 Q_SIGNALS:
  void storiesChanged();
  void currentIndexChanged();
  void pagingChanged();
  void hintChanged();
  // A page load ended (whatever its outcome).
  void loadEnded();

 protected:
  void onAttached() override;

 private:
  void showCached(const QList<NewsStoryModel>& cached);
  void applyVisible();
  void currentStoryMayHaveChanged();
  void keepFilling();
  void loadMore();
  QCoro::Task<void> load(QString key, bool replace);
  QCoro::Task<void> runRefresh();
  QCoro::Task<void> runRetry();
  QCoro::Task<void> readHintFlag();
  void logEvent(const QString& name, const QString& description, const QJsonObject& parameters = {});

  PageFetch fetch_;
  core::ProviderSubscription serviceAlive_;
  core::Subscription cachedSubscription_;
  QList<NewsStoryModel> cached_;
  QList<NewsStoryModel> visible_;
  QVariantList storyMaps_;
  QSet<QString> seen_;
  QString currentId_;
  int currentIndex_ = 0;
  bool nothingAnswered_ = true;
  bool completed_ = false;
  bool loading_ = true;
  bool error_ = false;
  std::optional<QString> nextPageKey_ = QString();
  bool inFlight_ = false;
  std::optional<bool> hintShown_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<core::Connectivity> connectivitySource_;
  std::unique_ptr<ConnectivityRestored> connectivity_;
};

// The unanswered filter: in cached order, the stories neither prayed nor
// praised, and those already seen in this opening.
QList<NewsStoryModel> filterUnansweredPrayers(const QList<NewsStoryModel>& stories, const QSet<QString>& seen);

// A story as the news views read it.
QVariantMap storyViewMap(const NewsStoryModel& story);

}  // namespace quorvel
