#pragma once

#include "data/models/meta_page.h"
#include "data/models/report_model.h"
#include "features/moderation/moderation_page_state.h"

#include <QVariantMap>

#include <map>

namespace quorvel {

// The moderators' queue: 15 reports a page, each page loaded when one of
// its positions is first shown and kept while the queue is open.
class ModerationReportsState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  // The number of list positions: 1 while page 1 loads or failed or when
  // there are no reports, else the total of page 1.
  Q_PROPERTY(int positions READ positions NOTIFY changed)
  // Grows whenever a kept page changes, so that the rows read again.
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

 public:
  static constexpr int kPageSize = 15;
  using ModerationPageState::ModerationPageState;

  int positions() const;
  int revision() const { return revision_; }
  bool refreshing() const { return refreshing_; }

  // What position i shows: {kind: "report", id, name, pictureId, activity,
  // open, createdAt}, "loading" (tall at the top), "empty", "error" {text},
  // or "none" (nothing: the list ends there).
  Q_INVOKABLE QVariantMap row(int position);
  Q_INVOKABLE void openReport(const QString& reportId);
  // Pull to refresh: forgets the kept pages, loads every page again and
  // waits for page 1.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void openGroundRules() { openWebsitePage(QStringLiteral("/faq/ground-rules")); }

 Q_SIGNALS:
  void changed();
  void refreshingChanged();

 protected:
  void onAttached() override;

 private:
  void keep(int page);
  void bump();
  static QCoro::Task<void> awaitFirstPage(QPointer<ModerationReportsState> self, core::ProviderContainer* container);

  std::map<int, core::ProviderSubscription> kept_;
  int revision_ = 0;
  bool refreshing_ = false;
  bool bumpQueued_ = false;
};

}  // namespace quorvel
