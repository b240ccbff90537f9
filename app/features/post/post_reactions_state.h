#pragma once

#include "data/models/profile_model.h"
#include "features/post/post_views_state.h"

namespace quorvel {

// The reactions page of a post: its four tabs (likes, prayers, praise,
// views) and the event of each tab shown, with the counts the post had when
// the page opened.
class PostReactionsPageState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  // The tab the page opens on (0 likes … 3 views).
  Q_PROPERTY(int initialTab READ initialTab NOTIFY attached)

 public:
  explicit PostReactionsPageState(QObject* parent = nullptr) : PostViewsState(parent) {}

  int initialTab() const;

  // The tab's event: on opening (the first tab shown) and on a tap on a tab.
  Q_INVOKABLE void tabShown(int index);
};

// One tab of the reactions page: who liked, prayed, praised (one request
// each) or viewed the post (15 to a page, the next page asked for as the
// list nears its end). Read from the server, never cached.
class ReactionListState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kind READ kind NOTIFY changed)
  Q_PROPERTY(QVariantList people READ people NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(int total READ total NOTIFY changed)

 public:
  explicit ReactionListState(QObject* parent = nullptr) : PostViewsState(parent) {}

  QString kind() const { return kind_; }
  QVariantList people() const { return people_; }
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  // The viewers in all (known after the first page), or the list's length.
  int total() const { return total_; }

  // Asks again after a failure; a second failure also shows a toast.
  Q_INVOKABLE void retry();
  // The viewers' list nears its end: the next page, when there is one.
  Q_INVOKABLE void loadMore();
  // A person's row: one's own profile, or another member's.
  Q_INVOKABLE void openPerson(const QString& personId);

  static QVariantMap personRow(const ProfileModel& person);

 Q_SIGNALS:
  void changed();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> load(QPointer<ReactionListState> self, core::ProviderContainer* container, QString kind,
                                PostModel post, int page, bool retried);

  QString kind_;
  PostModel post_;
  QVariantList people_;
  bool loading_ = false;
  bool failed_ = false;
  int total_ = 0;
  int pagesLoaded_ = 0;
  int lastPage_ = 1;
};

}  // namespace quorvel
