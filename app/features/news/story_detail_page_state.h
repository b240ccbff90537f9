#pragma once

#include "core/reactive/stream.h"
#include "data/models/news_story_model.h"
#include "features/account/account_page_state.h"
#include "kit/connectivity_restored.h"

#include <QCoroTask>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// One story in full: the cached copy at once, fetched again from the server
// each time the page opens. A 404 is an answer (the story is gone); any other
// failure without a cached copy offers a retry, and is retried by itself when
// the network comes back. The story is marked viewed once per opening.
class StoryDetailPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasStory READ hasStory NOTIFY storyChanged)
  // The story as the news views read it (storyViewMap), plus "paragraphs".
  Q_PROPERTY(QVariantMap story READ story NOTIFY storyChanged)
  // "inFlight", "done" or "failed".
  Q_PROPERTY(QString fetchState READ fetchState NOTIFY fetchStateChanged)

 public:
  // Fetches a story from the server and stores it; throws on failure.
  using StoryFetch = std::function<QCoro::Task<void>(QString storyId)>;

  explicit StoryDetailPageState(QObject* parent = nullptr);
  ~StoryDetailPageState() override;

  bool hasStory() const { return story_.has_value(); }
  QVariantMap story() const;
  QString fetchState() const { return fetchState_; }

  Q_INVOKABLE void retry();
  Q_INVOKABLE void toggleReaction(const QString& storyId, const QString& kind);

  // Where the story comes from; by default the supporter API's story, stored
  // in the news cache.
  static void setDefaultFetch(std::function<StoryFetch(core::ProviderContainer&)> factory);

 Q_SIGNALS:
  void storyChanged();
  void fetchStateChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> runFetch(int generation);
  void setFetchState(const QString& state);

  QString storyId_;
  std::optional<NewsStoryModel> story_;
  QString fetchState_ = QStringLiteral("inFlight");
  int generation_ = 0;
  bool viewedMarked_ = false;
  StoryFetch fetch_;
  core::Subscription watch_;
  std::unique_ptr<ConnectivityRestored> reconnect_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A summary's paragraphs: split at runs of line feeds, trimmed, empty ones dropped.
QStringList storyParagraphs(const QString& summary);

}  // namespace quorvel
