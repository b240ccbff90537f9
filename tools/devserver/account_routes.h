#pragma once

#include <QJsonObject>
#include <QString>

namespace quorvel::devserver {

class DevServer;

// Sign-in, sign-up and registration on the local backend:
//
// - SMS codes: every phone number gets a code; the code that signs in and
//   registers is kAccountSmsCode ("123456"). A number with characters other
//   than digits and spaces is refused as "Invalid phone number format.".
// - A returning member is already registered: kReturningMemberDialCode with
//   kReturningMemberPhone ("+1" "5550100", Grace Hopper). The number
//   kDisabledMemberPhone ("+1" "5550199") belongs to a disabled account.
//   The returning member is a moderator (every permission); the member of
//   kPlainMemberPhone ("+1" "5550102", Alan Turing) is not.
// - Channel code kValidChannelCode ("ABCD2345") is accepted by
//   /api/channel-codes/validate; every other code is refused.
// - Invitation code kValidInvitationCode ("INVITE42") is known to
//   GET /api/invitations; POST /api/invitations hands out a new code each time
//   (QV000001, QV000002, ...) in a link on the server's web site address, and
//   those codes are known too.
// - A new account has no name until POST /api/profiles stores one; GET
//   /api/locations searches a few seeded places.
//
// Tokens are "account-token-1", "account-token-2", ... and stay valid until
// the server stops.
void installAccountRoutes(DevServer& server);

// A place that GET /api/locations finds ({id, address, country}); empty for
// an unknown id.
QJsonObject seededPlace(int id);

inline constexpr const char* kAccountSmsCode = "123456";
inline constexpr const char* kReturningMemberDialCode = "+1";
inline constexpr const char* kReturningMemberPhone = "5550100";
inline constexpr const char* kDisabledMemberPhone = "5550199";
inline constexpr const char* kPlainMemberPhone = "5550102";
inline constexpr const char* kValidChannelCode = "ABCD2345";
inline constexpr const char* kValidInvitationCode = "INVITE42";

}  // namespace quorvel::devserver
