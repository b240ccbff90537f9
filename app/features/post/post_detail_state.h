#pragma once

#include "core/reactive/stream.h"
#include "features/post/post_views_state.h"

namespace quorvel {

class PostService;

// The page of one post (the media page, or the plain page of a post without
// images and videos): the post as the cache last had it (a stored row
// without its media keeps the media it was opened with), one refresh from
// the server (a 404 shows the not-found page instead), the view event, and
// the media item on screen.
class PostDetailState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap post READ postData NOTIFY postChanged)
  Q_PROPERTY(int mediaCount READ mediaCount NOTIFY postChanged)
  Q_PROPERTY(int initialIndex READ initialIndex NOTIFY postChanged)
  Q_PROPERTY(bool isFromReels READ isFromReels NOTIFY postChanged)
  Q_PROPERTY(bool openComments READ openCommentsAtStart NOTIFY postChanged)

 public:
  explicit PostDetailState(QObject* parent = nullptr) : PostViewsState(parent) {}

  QVariantMap postData() const { return data_; }
  int mediaCount() const;
  int initialIndex() const { return initialIndex_; }
  bool isFromReels() const { return isFromReels_; }
  bool openCommentsAtStart() const { return openComments_; }

  // The media item on screen changed: the cards showing the post follow it.
  Q_INVOKABLE void showMedia(int index);
  // The attachment id of the media item at index, or "" outside the list.
  Q_INVOKABLE QString mediaId(int index) const;

 Q_SIGNALS:
  void postChanged();

 protected:
  void onAttached() override;
  OpenPostOptions openOptions() const override;

 private:
  static QCoro::Task<void> refreshPost(QPointer<PostDetailState> self, std::shared_ptr<PostService> service,
                                       QString postId);
  void show(PostModel post);
  // The page was left: a video on screen records its watch, once.
  void recordLeaving();

  PostModel routePost_;
  QVariantMap data_;
  int initialIndex_ = 0;
  bool isFromReels_ = false;
  bool openComments_ = false;
  int shownIndex_ = 0;
  bool leftRecorded_ = false;
  core::Subscription watch_;
};

}  // namespace quorvel
