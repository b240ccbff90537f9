// The invitation services against the local backend over loopback, and the
// remembered channel ticks in the encrypted database.

#include "../api/api_fixture.h"

#include "data/services/invitation_service.h"
#include "devserver/account_routes.h"
#include "data/api/api_client.h"
#include "data/api/token_notifier.h"
#include "data/services/invites_service.h"

#include <QJsonArray>

namespace quorvel::testing {
namespace {

using devserver::HttpResponse;
using devserver::ScriptedAnswer;

// Each service is read through the container after a flush, so a test works with the client of the
// current token. The subscription set up in ready() has to be in place for as long as the services
// are used.
class InvitationServices : public ApiFixture {
 protected:
  // A container whose core client has read the (absent) stored token.
  core::ProviderContainer& ready() {
    // The subscription goes into a member because it must outlive this call: a local one would end
    // on return. Waiting for the token here means the first request of a test doesn't race with
    // the storage read.
    auto& c = make();
    keep = c.listen(apiClientProvider, [](auto, auto&) {});
    wait(c.future(tokenProvider));
    return c;
  }
  // The services over the current core client.
  std::shared_ptr<InvitationService> invitation() {
    // A token change closes the old client and builds another once the container is flushed.
    // Flushing and reading the client first keeps the service from being taken while that rebuild
    // is pending.
    container->flush();
    container->read(apiClientProvider);
    return container->read(invitationServiceProvider);
  }
  std::shared_ptr<InvitesService> invites() {
    container->flush();
    container->read(apiClientProvider);
    return container->read(invitesServiceProvider);
  }
  void TearDown() override {
    // Assigning an empty subscription releases the listener while the container is still there;
    // the base teardown runs afterwards.
    keep = {};
    ApiFixture::TearDown();
  }

  core::ProviderSubscription keep;
};

TEST_F(InvitationServices, AnInvitationCodeIsValidOnlyWhenTheCheckSucceeds) {
  ready();
  EXPECT_TRUE(wait(invitation()->isValidInvitation(QString::fromLatin1(devserver::kValidInvitationCode))));
  EXPECT_EQ(server.requestLog().matching("GET", "/api/invitations").last().queryItem("code"),
            QString::fromLatin1(devserver::kValidInvitationCode));
  EXPECT_FALSE(wait(invitation()->isValidInvitation(QStringLiteral("NOPE"))));  // 404

  // No connection: dropped twice, as the client re-sends once by itself.
  server.script("GET", "/api/invitations", ScriptedAnswer::drop(), 2);
  // The count of 2 covers the first send and the automatic re-send. With a count of 1 the re-send
  // would reach the backend's normal answer, and this valid code would give true. The lost
  // connection comes back as false, not as an exception.
  EXPECT_FALSE(wait(invitation()->isValidInvitation(QString::fromLatin1(devserver::kValidInvitationCode))));
}

TEST_F(InvitationServices, ANewInvitationIsTheTextOfTheWholeBody) {
  ready();
  server.script("POST", "/api/invitations",
                ScriptedAnswer::response(HttpResponse::bytes("\"https://quorvel.example/qr-download?code=X1\"",
                                                             "application/json")));
  // The scripted body is a bare JSON string, so its surrounding quotes belong to the JSON and are
  // gone from the result.
  EXPECT_EQ(wait(invitation()->createInvitation({QStringLiteral("c1"), QStringLiteral("c2")})),
            "https://quorvel.example/qr-download?code=X1");
  const QJsonObject sent = server.requestLog().matching("POST", "/api/invitations").last().jsonObject();
  EXPECT_EQ(sent.value("groups").toArray(), (QJsonArray{"c1", "c2"}));

  server.script("POST", "/api/invitations", ScriptedAnswer::json(200, QJsonObject{{"data", "https://x"}}));
  EXPECT_THROW(wait(invitation()->createInvitation({})), std::exception) << "an object is not the invitation text";
  // The request is logged even though reading its answer threw. isArray() is needed here because
  // toArray() on a missing or null value is also empty and would hide a key that was left out.
  const QJsonValue none = server.requestLog().matching("POST", "/api/invitations").last().jsonObject().value("groups");
  EXPECT_TRUE(none.isArray() && none.toArray().isEmpty()) << "no channels are sent as an empty list";
}

TEST_F(InvitationServices, TheQuotaAndTheInviteesReadWithTheirDefaults) {
  ready();
  server.script("GET", "/api/invites", ScriptedAnswer::json(200, QJsonObject{{"data", QJsonObject{}}}));
  // With no keys inside data the model falls back to a total of 4, none used and no skipping.
  const InviteModel empty = wait(invites()->inviteQuota());
  EXPECT_EQ(empty.total(), 4);
  EXPECT_EQ(empty.used(), 0);
  EXPECT_FALSE(empty.canSkip());
  server.script("GET", "/api/invites",
                ScriptedAnswer::json(200, QJsonObject{{"data", QJsonObject{{"total", 5.0}, {"used", 2}}}}));
  // The total arrives as the double 5.0 and is read as the integer 5.
  EXPECT_EQ(wait(invites()->inviteQuota()).total(), 5);

  // The three entries cover a location that is null, one that is an object and one whose key is
  // absent; the first and third also have no full_name.
  const QJsonArray invitees{
      QJsonObject{{"id", "u1"}, {"created_at", "2025-01-02T03:04:05Z"}, {"location", QJsonValue::Null},
                  {"invited_via", "qr"}},
      QJsonObject{{"id", "u2"}, {"full_name", "Ada"}, {"created_at", "2025-01-03T00:00:00Z"},
                  {"location", QJsonObject{{"id", 101}, {"address", "London"}, {"country", "United Kingdom"}}},
                  {"invited_via", "QR"}},
      QJsonObject{{"id", "u3"}, {"created_at", "2025-01-04T00:00:00Z"}, {"invited_via", "channel_code"}},
  };
  server.script("GET", "/api/invites/usersV1020", ScriptedAnswer::json(200, QJsonObject{{"data", invitees}}));
  const QList<InviteeModel> people = wait(invites()->invitees());
  ASSERT_EQ(people.size(), 3);
  EXPECT_EQ(people[0].fullName(), "");
  EXPECT_EQ(people[0].location(), std::nullopt);
  EXPECT_EQ(people[0].groupType(), InviteGroupType::qr);
  EXPECT_EQ(people[1].location()->address(), "London");
  EXPECT_EQ(people[1].groupType(), InviteGroupType::other) << "letter case counts";
  EXPECT_EQ(people[2].groupType(), InviteGroupType::channelCode);

  // An invitee without its creation date fails the whole answer.
  server.script("GET", "/api/invites/usersV1020",
                ScriptedAnswer::json(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "u4"}}}}}));
  // The single entry has an id but no created_at, and the call throws instead of returning a list
  // without it.
  EXPECT_THROW(wait(invites()->invitees()), std::exception);
}

}  // namespace
}  // namespace quorvel::testing
