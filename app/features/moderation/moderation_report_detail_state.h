#pragma once

#include "data/models/report_model.h"
#include "features/moderation/moderation_page_state.h"

#include <QVariantMap>

#include <optional>

namespace quorvel {

// One report of the queue: the reported content with the people, the reason
// and the details, and the decision on it; a closed report's outcome.
class ModerationReportDetailState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  // "loading", "deleted" (the server no longer has the report), "error"
  // (no answer or another failure: retry), or "loaded".
  Q_PROPERTY(QString state READ state NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // "closed", "post", "newPost", "comment", "profile" or "gone" (nothing
  // left to show).
  Q_PROPERTY(QString layout READ layout NOTIFY changed)
  // "open", "accepted" or "declined"; "" until loaded.
  Q_PROPERTY(QString status READ status NOTIFY changed)
  // Everything the layouts show (see the page).
  Q_PROPERTY(QVariantMap view READ view NOTIFY changed)

 public:
  using ModerationPageState::ModerationPageState;

  QString state() const;
  QString errorText() const;
  QString layout() const;
  QString status() const;
  QVariantMap view() const;

  Q_INVOKABLE void retry();
  // "Yes" (agree) or "No" on the decision card: asks, then decides.
  Q_INVOKABLE void decide(bool agree);
  Q_INVOKABLE void deleteReport();
  // The reported post (or the post of the reported comment).
  Q_INVOKABLE void openPost();
  Q_INVOKABLE void viewCommentPost();

 Q_SIGNALS:
  void changed();

 protected:
  void onAttached() override;

 private:
  QString reportId() const;
  std::optional<ReportModel> report() const;
  static QCoro::Task<void> sendDecision(QPointer<ModerationReportDetailState> self, core::ProviderContainer* container,
                                        ReportModel report, bool agree);
  static QCoro::Task<void> sendDeletion(QPointer<ModerationReportDetailState> self, core::ProviderContainer* container,
                                        ReportModel report, QPointer<DialogState> dialog);
  static QCoro::Task<void> openCommentPost(QPointer<ModerationReportDetailState> self,
                                           core::ProviderContainer* container, QString postId, QString commentId);
};

}  // namespace quorvel
