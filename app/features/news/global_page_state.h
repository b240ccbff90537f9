#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "data/models/news_story_model.h"
#include "features/account/account_page_state.h"
#include "features/news/story_feed_loader.h"

#include <QCoroTask>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quorvel {

// The Global page: the cached stories of the chosen topic and region under
// the two filter buttons, the welcome dialog until the member has pressed
// got-it, and the viewed event.
class GlobalPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The number of people viewing live news; below 0 while unknown.
  Q_PROPERTY(int viewerCount READ viewerCount NOTIFY viewerCountChanged)
  // The feed's cards: the story map (storyViewMap) plus "card" ("lead" for
  // the first story of the all-topics feed, else "list"), "key" (the card's
  // identity) and "showTopics".
  Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
  Q_PROPERTY(QString feedKey READ feedKey NOTIFY filtersChanged)
  // The feed's identity: "story_feed_" + topic or "all" + "_" + region or "all".
  Q_PROPERTY(QString feedIdentity READ feedIdentity NOTIFY filtersChanged)
  Q_PROPERTY(QString topic READ topic NOTIFY filtersChanged)
  Q_PROPERTY(QString region READ region NOTIFY filtersChanged)
  Q_PROPERTY(QString topicLabel READ topicLabel NOTIFY filtersChanged)
  Q_PROPERTY(QString regionLabel READ regionLabel NOTIFY filtersChanged)
  // Filter options: [{value, label}].
  Q_PROPERTY(QVariantList topicOptions READ topicOptions NOTIFY filtersChanged)
  Q_PROPERTY(QVariantList regionOptions READ regionOptions NOTIFY filtersChanged)
  Q_PROPERTY(bool welcomeShowing READ welcomeShowing NOTIFY welcomeChanged)
  // The feed's loading state: the first fetch has not ended; the first page
  // failed; a further page loads; a further page failed; more pages exist;
  // the pull-to-refresh indicator shows.
  Q_PROPERTY(bool feedLoading READ feedLoading NOTIFY feedStateChanged)
  Q_PROPERTY(bool firstPageFailed READ firstPageFailed NOTIFY feedStateChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY feedStateChanged)
  Q_PROPERTY(bool morePageFailed READ morePageFailed NOTIFY feedStateChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY feedStateChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY feedStateChanged)

 public:
  explicit GlobalPageState(QObject* parent = nullptr);
  ~GlobalPageState() override;

  QVariantList cards() const { return cards_; }
  QString feedKey() const;
  QString feedIdentity() const;
  QString topic() const { return topic_.value_or(QString()); }
  QString region() const { return region_.value_or(QString()); }
  QString topicLabel() const;
  QString regionLabel() const;
  QVariantList topicOptions() const;
  QVariantList regionOptions() const;
  bool welcomeShowing() const { return welcomeShowing_; }
  bool feedLoading() const { return loader_ && loader_->isLoading(); }
  bool firstPageFailed() const { return loader_ && loader_->firstPageFailed(); }
  bool loadingMore() const { return loader_ && loader_->paging().state().loading && !cards_.isEmpty(); }
  bool morePageFailed() const { return loader_ && loader_->paging().state().error && !cards_.isEmpty(); }
  bool hasMore() const { return loader_ && loader_->nextPageKey().has_value() && !cards_.isEmpty(); }
  bool refreshing() const { return loader_ && loader_->refreshing(); }
  StoryFeedLoader* loader() const { return loader_.get(); }

  // A filter picked (the empty text: all).
  Q_INVOKABLE void chooseTopic(const QString& name);
  Q_INVOKABLE void chooseRegion(const QString& slug);
  // The empty-state button: the same region for all topics.
  Q_INVOKABLE void clearTopic();
  Q_INVOKABLE void openStory(const QString& storyId);
  Q_INVOKABLE void toggleReaction(const QString& storyId, const QString& kind);
  // The list nears its end: the next page, unless the last one failed (its
  // retry asks again).
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void retryPage();
  // Pulled down, or the first page's error view retried.
  Q_INVOKABLE void refresh();
  // The list's scroll position (0 at the top), as the view reports it.
  Q_INVOKABLE void reportScrollOffset(double offset) { scrollOffset_ = offset; }
  // The view's scroll to the top ended.
  Q_INVOKABLE void scrolledToTop() { Q_EMIT scrollToTopEnded(); }

 Q_SIGNALS:
  void viewerCountChanged();
  void cardsChanged();
  void filtersChanged();
  void welcomeChanged();
  void feedStateChanged();
  // A refresh of the whole feed asks the view to scroll to the top first.
  void scrollToTopRequested(int durationMs);
  void scrollToTopEnded();

 public:
  int viewerCount() const { return viewerCount_; }

 protected:
  void onAttached() override;

 private:
  core::ProviderSubscription viewers_;
  int viewerCount_ = -1;
  void watchFeed();
  void showStories(const QList<NewsStoryModel>& stories);
  void routeChanged();
  QCoro::Task<void> maybeShowWelcome();
  void logEvent(const QString& name, const QString& description, const QJsonObject& parameters = {});

  core::ProviderSubscription topicsLoader_;
  core::ProviderSubscription topicSubscription_;
  core::ProviderSubscription regionSubscription_;
  std::unique_ptr<StoryFeedLoader> loader_;
  std::optional<double> scrollOffset_;
  core::Subscription topics_;
  std::optional<QString> topic_;
  std::optional<QString> region_;
  QList<std::pair<QString, QString>> topicList_;  // name, title
  QVariantList cards_;
  QList<NewsStoryModel> stories_;
  bool welcomeShowing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The label of a topic over the topic list (name, title): its title, or its
// name when the title is empty or the topic is not listed.
QString topicDisplayLabel(const QList<std::pair<QString, QString>>& topics, const QString& name);
// The label of a region slug over the options (name, slug): the translation of
// its key, else the option's name, else the slug.
QString regionDisplayLabel(const QList<std::pair<QString, QString>>& options, const QString& slug);
// The cache key of a story list: "all" or "topic:" + topic, then "|region:" + slug.
QString storyFeedKey(const std::optional<QString>& region, const std::optional<QString>& topic);

}  // namespace quorvel
