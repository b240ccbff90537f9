// The signed-in user in the main database (encrypted, on disk): loading it
// after sign-in, following the `users` table, and the sign-out that leaves no
// token and empty databases.

#include "api_fixture.h"

#include "data/api/user_notifier.h"
#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/support_dao.h"
#include "data/database/user_profile_dao.h"
#include "data/models/view_model.h"
#include "data/services/sign_out_steps.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

// Runs sign-in, user loading and sign-out against real database files instead of doubles, and
// compares three views of the user: the answer returned by the service, the provider in memory and
// the stream over the table. The tests hold subscriptions on the providers while they work, and
// wait for the stream because it follows the table with a delay. Sign-out is checked on the same
// files, including that a new database takes the place of the old one.
class SignedInUser : public ApiFixture {
 protected:
  // Keeps the default sign-out steps except for the temporary directory, which is pointed at the
  // fixture's own, so that a sign-out in a test does not empty the application's folder.
  core::ProviderContainer& makeReal() {
    const QString temp = tempDir.path();
    return make({signOutStepsProvider.overrideWith([temp](const core::Ref&) {
                  SignOutSteps steps = defaultSignOutSteps();
                  steps.temporaryDirectory = [temp] { return temp; };
                  return std::make_shared<SignOutSteps>(steps);
                })},
                Databases::real);
  }
  std::shared_ptr<AppDatabase> openDatabase(core::ProviderContainer& c) { return wait(c.future(driftDatabaseProvider)); }
  // Opens the database first, so the DAO is used when there is one to read from. After a sign-out
  // this reads the new database.
  QList<UsersTableData> users(core::ProviderContainer& c) {
    openDatabase(c);
    return wait(c.read(userProfileDaoProvider)->get<UsersTableData>());
  }

  QTemporaryDir tempDir;
};

TEST_F(SignedInUser, LoadedAfterSignInAndFollowedFromTheTable) {
  auto& c = makeReal();
  // The empty callback is deliberate: the subscription is there to keep the provider in use for
  // the whole test.
  auto database = c.listen(driftDatabaseProvider, [](auto, auto&) {});
  openDatabase(c);
  auto stream = c.listen(userStreamProvider, [](auto, auto&) {});
  EXPECT_EQ(wait(c.future(userStreamProvider)), std::nullopt) << "an empty table has no user";

  signIn(c);
  auto keepUser = c.listen(userProvider, [](auto, auto&) {});
  // While its provider is alive the service also sets the user in memory.
  auto keepService = c.listen(authServiceProvider, [](auto, auto&) {});
  const UserModel user = wait(c.read(authServiceProvider)->fetchCurrentUser());
  // The request for the user has to carry the token that the sign-in just stored.
  EXPECT_EQ(server.requestLog().last().header("Authorization"), "Bearer token-1");
  EXPECT_EQ(user.firstName(), QStringLiteral("Ada"));
  EXPECT_TRUE(user.hasPermission(Permission::view_invites));
  EXPECT_EQ(c.read(userProvider), user);
  // Before the load the stream already had a value, namely "no user". Waiting for a value alone
  // would end at once, so the condition also looks for a user inside it.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const auto value = c.read(userStreamProvider);
    return value.hasValue() && value.valueOrNull() && value.valueOrNull()->has_value();
  }, 5000));
  // The first dereference gives the value of the stream, itself an optional, and the second gives
  // the user.
  EXPECT_EQ(**c.read(userStreamProvider).valueOrNull(), user);

  // Loaded again: one row, updated in place.
  server.script("GET", QStringLiteral("/api/auth/user"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"),
                                                       QJsonObject{{QStringLiteral("id"), user.id()},
                                                                   {QStringLiteral("first_name"), QStringLiteral("Ada M")}}}}));
  wait(c.read(authServiceProvider)->fetchCurrentUser());
  const QList<UsersTableData> rows = users(c);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().firstName, QStringLiteral("Ada M"));
  // The second answer had no permissions, and the stored ones are gone. A load replaces the row's
  // fields and does not merge them with the old values.
  EXPECT_TRUE(rows.first().permissions.isEmpty());
}

TEST_F(SignedInUser, ABadUserAnswerWritesNothing) {
  auto& c = makeReal();
  auto database = c.listen(driftDatabaseProvider, [](auto, auto&) {});
  signIn(c);
  // A good user is loaded first, so the table has a row that a bad answer could damage.
  wait(c.read(authServiceProvider)->fetchCurrentUser());
  const QList<UsersTableData> before = users(c);
  ASSERT_EQ(before.size(), 1);

  struct Case {
    const char* name;
    QJsonObject body;
    const char* error;
  };
  // One answer has the right shape but lacks a required field, the other has the wrong type where
  // the object should be. The expected text names the place of each.
  const Case cases[] = {
      {"no id", QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("first_name"), QStringLiteral("X")}}}},
       "UserModel.id: is required"},
      {"data is a list", QJsonObject{{QStringLiteral("data"), QJsonArray{}}}, "user.data: expected an object"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    server.script("GET", QStringLiteral("/api/auth/user"), ScriptedAnswer::json(200, test.body));
    try {
      wait(c.read(authServiceProvider)->fetchCurrentUser());
      // Without this line a load that succeeds would skip the catch block and the test would pass.
      ADD_FAILURE() << "the load must fail";
    } catch (const core::JsonError& error) {
      EXPECT_STREQ(error.what(), test.error);
    }
    // Whole rows are compared, so a partial write from the bad answer would show, not just an
    // added or missing row.
    EXPECT_EQ(users(c), before);
  }
}

TEST_F(SignedInUser, SignOutLeavesNoTokenAndEmptyDatabases) {
  auto& c = makeReal();
  auto database = c.listen(driftDatabaseProvider, [](auto, auto&) {});
  auto stream = c.listen(userStreamProvider, [](auto, auto&) {});
  signIn(c);
  wait(c.read(authServiceProvider)->fetchCurrentUser());
  // Holding the old database keeps the object alive past the sign-out. It can still be asked
  // whether it is closed, and the new one cannot reuse its address, which makes the comparison
  // below meaningful.
  const std::shared_ptr<AppDatabase> before = openDatabase(c);
  // A queued view gives a second table some content, so the check covers more than the user row.
  wait(c.read(newsDaoProvider)->upsertViewRow(
      queuedPostViewRow(QStringLiteral("p1"), QStringLiteral("1.1.9"), QDateTime::currentDateTimeUtc())));
  ASSERT_EQ(wait(c.read(supportDaoProvider)->allViews()).size(), 1);
  const QString messagingFile = QDir(applicationSupportDirectory()).filePath(QStringLiteral("messaging_drift_db.sqlite"));
  {
    // Plain text stands in for the messaging database, since its removal is all that is checked.
    // The inner scope closes the file before the sign-out; an open handle could prevent its
    // deletion on Windows.
    QFile file(messagingFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old conversations");
  }
  QDir(applicationSupportDirectory()).mkpath(QStringLiteral("messaging_attachments/t1"));

  wait(c.read(authServiceProvider)->signOut());

  EXPECT_FALSE(storage->values().contains(QStringLiteral("token")));
  EXPECT_TRUE(storage->values().contains(QStringLiteral("drift_db_key"))) << "the database key stays";
  EXPECT_EQ(navigator->stack(), QStringList{QStringLiteral("LandingRoute")});
  EXPECT_TRUE(before->isClosed());
  // Asking the provider again after the sign-out opens a database in place of the closed one.
  const std::shared_ptr<AppDatabase> after = openDatabase(c);
  EXPECT_NE(after, before);
  EXPECT_TRUE(users(c).isEmpty());
  EXPECT_TRUE(wait(c.read(supportDaoProvider)->allViews()).isEmpty());
  EXPECT_FALSE(QFile::exists(messagingFile));
  EXPECT_FALSE(QDir(applicationSupportDirectory()).exists(QStringLiteral("messaging_attachments")));
  // The subscription dates from before the sign-out, so the stream has to move to the new database
  // by itself. The condition wants a value that holds no user, which differs from having no value
  // yet.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const auto value = c.read(userStreamProvider);
    return value.hasValue() && value.valueOrNull() && !value.valueOrNull()->has_value();
  }, 5000)) << "the user stream follows the new, empty table";
}

}  // namespace
}  // namespace quorvel::testing
