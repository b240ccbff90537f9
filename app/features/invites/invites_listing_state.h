#pragma once

#include "data/models/invitee_group.h"
#include "features/invites/invite_others_state.h"

#include <QVariantList>

namespace quorvel {

// The invites listing: how many invites the member has used, who joined
// through them grouped by the way they joined, and the main action of the
// invite-others page. The three requests run once per visit.
class InvitesListingState : public InviteOthersState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool inviteesLoading READ inviteesLoading NOTIFY inviteesChanged)
  // One entry per line of the list: {kind: "header", text} or {kind:
  // "invitee", id, name, createdAt, place, pictureId, verified}; the view shows
  // createdAt as a relative time.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY inviteesChanged)

 public:
  using InviteOthersState::InviteOthersState;

  bool inviteesLoading() const { return inviteesLoading_; }
  QVariantList rows() const;

  // An invitee row as the listing and the user-information page show it.
  static QVariantMap inviteeRow(const InviteeModel& invitee);
  // The header of a group.
  static QString groupHeader(InviteGroupType type);

  // Opens the profile of the invitee with this id, unless their name begins
  // with "+" (an account that has not given a name yet).
  Q_INVOKABLE void openInvitee(const QString& id);

 Q_SIGNALS:
  void inviteesChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> loadInvitees(QPointer<InvitesListingState> self, core::ProviderContainer* container);

  bool inviteesStarted_ = false;
  bool inviteesLoading_ = true;
  QList<InviteeModel> invitees_;
};

}  // namespace quorvel
