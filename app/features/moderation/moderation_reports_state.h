#pragma once

#include "data/models/meta_page.h"
#include "data/models/report_model.h"
#include "features/moderation/moderation_page_state.h"
#include "features/post/post_list_model.h"

#include <QVariantMap>

#include <map>

namespace quorvel {

// The moderators' queue: 15 reports a page, each page loaded when its first
// position is shown and kept while the queue is open.
class ModerationReportsState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  // The list's positions, each an `entry`: {kind: "report", id, name,
  // pictureId, activity, open, createdAt}; "loading" {page, tall} (the first
  // position of a page that has not arrived; the list ends there); "empty";
  // or "error" {page, text}. Rows change in place, so that a page arriving
  // keeps the rows above it and the scroll position.
  Q_PROPERTY(PostListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

 public:
  static constexpr int kPageSize = 15;
  explicit ModerationReportsState(QObject* parent = nullptr);

  PostListModel* rows() const { return rows_; }
  bool refreshing() const { return refreshing_; }

  // The first position of this page came into view: its request starts.
  Q_INVOKABLE void want(int page);
  Q_INVOKABLE void openReport(const QString& reportId);
  // Pull to refresh: forgets the kept pages, loads every page again and
  // waits for page 1.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void openGroundRules() { openWebsitePage(QStringLiteral("/faq/ground-rules")); }

 Q_SIGNALS:
  void refreshingChanged();

 protected:
  void onAttached() override;

 private:
  void keep(int page);
  void queueRebuild();
  void rebuild();
  static QCoro::Task<void> awaitFirstPage(QPointer<ModerationReportsState> self, core::ProviderContainer* container);

  PostListModel* rows_;
  std::map<int, core::ProviderSubscription> kept_;
  bool refreshing_ = false;
  bool rebuildQueued_ = false;
};

}  // namespace quorvel
