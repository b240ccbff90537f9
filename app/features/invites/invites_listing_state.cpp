/*
 * Adds the list of invitees to the quota and channel requests of its base class. Attaching starts
 * the base requests first and then its own, whose result, or an empty list on failure, is stored
 * before inviteesChanged tells the view to read the rows again. The rows are built from invitees_
 * on each read, so there is no second copy to keep in step. The test on the name decides both the
 * verified mark and whether a profile opens.
 */
#include "features/invites/invites_listing_state.h"

#include "data/services/invites_service.h"
#include "env/navigation/app_routes.h"
#include "features/account/page_work.h"

namespace quorvel {

namespace invites_listing {

// "+123" gives false and "Ann" gives true; an empty name also gives true.
bool hasName(const InviteeModel& invitee) { return !invitee.fullName().startsWith(QLatin1Char('+')); }

}  // namespace invites_listing

void InvitesListingState::onAttached() {
  InviteOthersState::onAttached();
  core::ProviderContainer* c = container();
  // A flag of its own, since started_ is private to the base class. The base call above makes its
  // own test, so repeated calls start nothing twice.
  if (inviteesStarted_ || !c) return;
  inviteesStarted_ = true;
  logEvent(QStringLiteral("VIEW_YOUR_INVITES"), QStringLiteral("viewed their invites"));
  runGuarded(loadInvitees(this, c));
}

QCoro::Task<void> InvitesListingState::loadInvitees(QPointer<InvitesListingState> self,
                                                    core::ProviderContainer* container) {
  std::shared_ptr<InvitesService> service = container->read(invitesServiceProvider);
  QList<InviteeModel> invitees;
  try {
    auto request = service->invitees();
    invitees = co_await std::move(request);
  } catch (...) {
    // A list that cannot be read shows as empty, without a message.
  }
  // Reached after a failure too, so the loading state ends in both cases.
  if (!self) co_return;
  self->invitees_ = invitees;
  self->inviteesLoading_ = false;
  Q_EMIT self->inviteesChanged();
}

QString InvitesListingState::groupHeader(InviteGroupType type) {
  switch (type) {
    case InviteGroupType::qr: return AccountPageState::tr(QStringLiteral("11_2_your_invites_invite_list_invitedwithQR"));
    case InviteGroupType::channelCode: return AccountPageState::tr(QStringLiteral("11_2_your_invites_invite_list_invitedwithCC"));
    case InviteGroupType::other: break;
  }
  // Placed after the switch, so a value outside the listed cases also gets a header.
  return AccountPageState::tr(QStringLiteral("11_2_your_invites_invite_list_invitedOther"));
}

QVariantMap InvitesListingState::inviteeRow(const InviteeModel& invitee) {
  const std::optional<LocationModel>& location = invitee.location();
  const std::optional<ImageModel>& picture = invitee.profilePicture();
  return {{QStringLiteral("kind"), QStringLiteral("invitee")},
          {QStringLiteral("id"), invitee.id()},
          {QStringLiteral("name"), invitee.fullName()},
          {QStringLiteral("createdAt"), invitee.createdAt()},
          {QStringLiteral("place"), location ? location->address()
                                             : AccountPageState::tr(QStringLiteral("11_2_your_invites_invite_no_location_label"))},
          {QStringLiteral("pictureId"), picture ? picture->id() : QString()},
          {QStringLiteral("verified"), invites_listing::hasName(invitee)}};
}

QVariantList InvitesListingState::rows() const {
  QVariantList rows;
  for (const InviteeGroup& group : groupInvitees(invitees_)) {
    rows.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                            {QStringLiteral("type"), core::enumValueName(group.type)},
                            {QStringLiteral("text"), groupHeader(group.type)}});
    // Each group gives its header and then its invitees: groups of 2 and 1 make 5 rows.
    for (const InviteeModel& invitee : group.invitees) rows.append(inviteeRow(invitee));
  }
  return rows;
}

void InvitesListingState::openInvitee(const QString& id) {
  if (!mounted()) return;
  for (const InviteeModel& invitee : invitees_) {
    if (invitee.id() != id) continue;
    if (invites_listing::hasName(invitee)) pushGuarded(router(), ProfileViewRoute(ProfileViewRouteArgs{.userId = id}));
    // The search ends at the first match, whether or not a profile was opened.
    return;
  }
}

}  // namespace quorvel
