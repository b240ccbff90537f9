#pragma once

#include "core/async/timer_handle.h"
#include "features/account/account_page_state.h"

namespace quorvel {

// When a post's media page opens its comments by itself: 300 ms after the
// page opened, when its route asked for the comments or for a comment to
// show. Both together open one sheet, at that comment.
class CommentsSheetStart : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr std::chrono::milliseconds kDelay{300};

  explicit CommentsSheetStart(QObject* parent = nullptr) : AccountPageState(parent) {}

 Q_SIGNALS:
  // The comments of the route's post should open, at the comment with that
  // id ("" for none).
  void openRequested(const QString& commentId, const QString& postId);

 protected:
  void onAttached() override;

 private:
  core::TimerHandle timer_;
};

}  // namespace quorvel
