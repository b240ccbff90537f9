// The API's own build number from GET /api/version, as the maintenance page
// polls it.

#include "api_fixture.h"

#include "data/services/version_service.h"

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

using VersionService = ApiFixture;

// Asks the version service for the build number while the local backend gives good and bad
// answers. A whole JSON number is returned; an unusable body and an HTTP error surface as two
// different exception types.
TEST_F(VersionService, ReadsTheBuildNumberAndRefusesOtherAnswers) {
  auto& c = make();
  auto keep = c.listen(versionServiceProvider, [](auto, auto&) {});
  server.setBuildNumber(1200);
  EXPECT_EQ(wait(c.read(versionServiceProvider)->getApiVersion()), 1200);

  // All three come with status 200, so only the body can fail: no version, a number written as
  // text, and a fraction, which is refused rather than cut to 12.
  for (const QJsonObject& body : {QJsonObject{}, QJsonObject{{QStringLiteral("version"), QStringLiteral("1200")}},
                                  QJsonObject{{QStringLiteral("version"), 12.5}}}) {
    server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::json(200, body));
    EXPECT_THROW(wait(c.read(versionServiceProvider)->getApiVersion()), core::JsonError);
  }
  server.script("GET", QStringLiteral("/api/version"), ScriptedAnswer::status(503));
  try {
    wait(c.read(versionServiceProvider)->getApiVersion());
    // Reached only if the call returns normally.
    ADD_FAILURE() << "a 503 must fail the poll";
  } catch (const core::RequestError& error) {
    EXPECT_EQ(error.status(), 503);
  }
}

}  // namespace
}  // namespace quorvel::testing
