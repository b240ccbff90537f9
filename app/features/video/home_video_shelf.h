#pragma once

#include "features/account/account_page_state.h"
#include "features/video/reels_feed.h"

#include <QVariantList>

namespace quorvel {

// The strip of up to ten videos of the reels feed above the home feed's
// posts: loads the feed once when it has nothing yet, shows a skeleton while
// that first load runs, hides itself when there is no video, and opens the
// reels pager at a tapped video (or at its start from the see-all tile).
class HomeVideoShelfState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // One map per tile: index, postId, videoId, attachmentId, title, blurHash.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
  // "entries", "skeleton" or "hidden".
  Q_PROPERTY(QString display READ display NOTIFY changed)

 public:
  explicit HomeVideoShelfState(QObject* parent = nullptr);
  ~HomeVideoShelfState() override;

  static constexpr int kMaxEntries = 10;
  static inline const QString kHeroTag = QStringLiteral("home_video_shelf_hero_");

  QVariantList entries() const;
  QString display() const;
  const QList<ReelEntry>& entryList() const { return entries_; }

  // A tile: logs HOME_VIDEO_SHELF_TAP (index as text, post id), opens the reels at it.
  Q_INVOKABLE void openEntry(int index);
  // The see-all tile: logs HOME_VIDEO_SHELF_SEE_ALL, opens the reels at their start.
  Q_INVOKABLE void openAll();

 Q_SIGNALS:
  void changed();

 protected:
  void onAttached() override;

 private:
  void update(const Cursor<PostModel>& reels);
  QCoro::Task<void> firstLoad();
  void log(QString event, QString description, std::optional<QJsonObject> parameters);

  core::ProviderSubscription subscription_;
  QList<PostModel> posts_;
  QList<ReelEntry> entries_;
  bool hasError_ = false;
  bool loading_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
