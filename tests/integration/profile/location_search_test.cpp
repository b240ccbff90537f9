/*
 * Checks how a location is read from JSON and how a search travels from the debounced call through
 * the service, repository and HTTP client to a local server and back. The fixture owns that
 * server, and the tests judge what was sent by its request log. The debounce tests install a fake
 * clock before they build the search and then move time by hand, so its 500 ms wait passes without
 * real waiting. A replaced call finishes with an empty answer, while a failed request comes out as
 * an exception.
 */
#include "core/async/fake_clock.h"
#include "core/http/http_client.h"
#include "data/services/location_service.h"
#include "devserver/dev_server.h"
#include "features/profile/debounced_location_search.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

QJsonObject parseLocation(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(LocationModel, ReadsAndWritesItsJson) {
  // A number written as 12.0 still reads as the whole id 12, and missing texts become empty
  // strings, not errors.
  const LocationModel whole = LocationModel::fromJson(parseLocation(R"({"id": 12.0})"));
  EXPECT_EQ(whole.id(), std::optional<qint64>(12));
  EXPECT_EQ(whole.address(), "");
  EXPECT_EQ(whole.country(), "");
  // The fraction is cut off, not rounded: 7.9 gives 7.
  EXPECT_EQ(LocationModel::fromJson(parseLocation(R"({"id": 7.9, "address": "Leeds", "country": "UK"})")),
            (LocationModel{.id = 7, .address = QStringLiteral("Leeds"), .country = QStringLiteral("UK")}));
  const LocationModel empty = LocationModel::fromJson(parseLocation("{}"));
  EXPECT_EQ(empty.id(), std::nullopt);
  EXPECT_EQ(LocationModel::fromJson(parseLocation(R"({"address": null, "country": null})")), empty);
  EXPECT_EQ(empty.toString(), "LocationModel(id: null, address: , country: )");

  // A missing id is written as an explicit null, so the key is still there. QJsonObject returns
  // its keys sorted, so their order here says nothing about the order of writing.
  const QJsonObject written = empty.toJson();
  EXPECT_EQ(written.keys(), (QStringList{"address", "country", "id"}));
  EXPECT_TRUE(written.value("id").isNull());

  // A null counts as missing, but a value of another type is refused: the text "12" is not turned
  // into a number.
  EXPECT_THROW(LocationModel::fromJson(parseLocation(R"({"id": "12"})")), core::JsonError);
  EXPECT_THROW(LocationModel::fromJson(parseLocation(R"({"address": 5})")), core::JsonError);
}

// The local backend with a location route that records what was asked.
class LocationSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.route("GET", "/api/locations", [](const devserver::HttpRequest& request) {
      const QString query = request.queryItem("query");
      return devserver::HttpResponse::json(QJsonObject{
          {"data", QJsonArray{QJsonObject{{"id", 1}, {"address", query + " Street"}, {"country", "UK"}}}}});
    });
    // The base address is read once the start has succeeded. A failed start ends the setup, and
    // gtest then skips the test body.
    ASSERT_TRUE(server.start());
    client = std::make_shared<core::HttpClient>(server.baseUrl().toString());
    service = std::make_shared<LocationService>(std::make_shared<LocationRepository>(client));
  }

  // Blocks the test by running a Qt event loop until the task ends, and rethrows what the task
  // threw.
  template <typename T>
  static T wait(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
  }

  QList<devserver::HttpRequest> searches() const { return server.requestLog().matching("GET", "/api/locations"); }

  devserver::DevServer server;
  std::shared_ptr<core::HttpClient> client;
  std::shared_ptr<LocationService> service;
};

TEST_F(LocationSearchTest, SendsTheQueryAsTypedAndReadsTheList) {
  // An unescaped & would end the query value early, so getting the whole text back shows that it
  // was encoded.
  const QList<LocationModel> found = wait(service->searchLocations(QStringLiteral("St Ives & Co")));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].address(), "St Ives & Co Street");
  ASSERT_EQ(searches().size(), 1);
  EXPECT_EQ(searches()[0].queryItem("query"), "St Ives & Co");

  // An empty query is sent too.
  wait(service->searchLocations(QString()));
  ASSERT_EQ(searches().size(), 2);
  // Tells an empty value from a missing parameter; queryItem gives an empty text for both.
  EXPECT_TRUE(searches()[1].query.hasQueryItem("query"));
}

TEST_F(LocationSearchTest, AnswerWithoutAListFails) {
  struct Case {
    const char* name;
    QJsonObject body;
  };
  const Case cases[] = {
      {"no data", QJsonObject{{"meta", 1}}},
      {"data not a list", QJsonObject{{"data", QJsonObject{}}}},
      {"element not an object", QJsonObject{{"data", QJsonArray{1}}}},
  };
  for (const Case& c : cases) {
    server.route("GET", "/api/locations",
                 [body = c.body](const devserver::HttpRequest&) { return devserver::HttpResponse::json(body); });
    bool failed = false;
    // The service and the flag come in as parameters because a coroutine keeps its parameters in
    // its frame, but not the captures of its lambda. The flag is a reference, which holds because
    // waitFor blocks until the task is done.
    auto attempt = [](std::shared_ptr<LocationService> s, bool& flag) -> QCoro::Task<void> {
      try {
        auto search = s->searchLocations(QStringLiteral("x"));
        co_await std::move(search);
      } catch (const std::exception&) {
        flag = true;
      }
    };
    QCoro::waitFor(attempt(service, failed));
    EXPECT_TRUE(failed) << c.name;
  }
}

TEST_F(LocationSearchTest, OnlyTheLastCallOfABurstIsSent) {
  core::FakeClock fakeClock;
  // Declared after the clock, so the override is undone before the clock is destroyed.
  core::ScopedClockOverride override(fakeClock);
  auto shared = service;
  DebouncedLocationSearch search([shared](QString query) { return shared->searchLocations(std::move(query)); });

  // The outer optional says whether the call has finished, the inner one whether it brought a list
  // or was replaced.
  std::vector<std::optional<std::optional<QList<LocationModel>>>> answers(3);
  auto run = [](DebouncedLocationSearch& s, QString q,
                std::optional<std::optional<QList<LocationModel>>>& into) -> QCoro::Task<void> {
    auto call = s(std::move(q));
    into = co_await std::move(call);
  };
  auto first = run(search, QStringLiteral("L"), answers[0]);
  fakeClock.advance(300ms);
  auto second = run(search, QStringLiteral("Le"), answers[1]);
  // The replaced call answers none at once.
  QCoro::waitFor(std::move(first));
  ASSERT_TRUE(answers[0].has_value());
  EXPECT_FALSE(answers[0]->has_value());
  // The second call started at 300 ms and is due at 800. This stops at 799, so the third call
  // replaces it in its last millisecond.
  fakeClock.advance(499ms);
  auto third = run(search, QStringLiteral("Lee"), answers[2]);
  QCoro::waitFor(std::move(second));
  EXPECT_FALSE(answers[1]->has_value());
  EXPECT_TRUE(searches().isEmpty());

  // The third call started at 799 ms and is due at 1299. This step reaches 1298, and the single
  // millisecond below sends it.
  fakeClock.advance(499ms);
  // Lets queued events run, so that a request sent too early would show in the checks below.
  QCoreApplication::processEvents();
  EXPECT_FALSE(answers[2].has_value());
  EXPECT_TRUE(searches().isEmpty());
  fakeClock.advance(1ms);
  QCoro::waitFor(std::move(third));
  ASSERT_TRUE(answers[2].has_value() && answers[2]->has_value());
  EXPECT_EQ((**answers[2])[0].address(), "Lee Street");
  ASSERT_EQ(searches().size(), 1);
  EXPECT_EQ(searches()[0].queryItem("query"), "Lee");
}

TEST_F(LocationSearchTest, ACallPastItsWaitRunsToTheEnd) {
  core::FakeClock fakeClock;
  core::ScopedClockOverride override(fakeClock);
  // The first request is slow; a newer call starts while it is under way.
  server.script("GET", "/api/locations", devserver::ScriptedAnswer::status(200).after(300ms));
  auto shared = service;
  DebouncedLocationSearch search([shared](QString query) { return shared->searchLocations(std::move(query)); });
  std::optional<std::optional<QList<LocationModel>>> firstAnswer;
  bool firstFailed = false;
  auto run = [](DebouncedLocationSearch& s, QString q, std::optional<std::optional<QList<LocationModel>>>& into,
                bool& failed) -> QCoro::Task<void> {
    try {
      auto call = s(std::move(q));
      into = co_await std::move(call);
    } catch (const std::exception&) {
      failed = true;
    }
  };
  auto first = run(search, QStringLiteral("York"), firstAnswer, firstFailed);
  // Exactly the full wait: the first search is now handed to the service.
  fakeClock.advance(500ms);
  // The first call has passed its wait; a new call does not cancel it.
  std::optional<std::optional<QList<LocationModel>>> secondAnswer;
  bool secondFailed = false;
  auto second = run(search, QStringLiteral("Yorks"), secondAnswer, secondFailed);
  QCoro::waitFor(std::move(first));
  // The scripted answer has no list: the call reached the server and failed
  // there, rather than answering none.
  EXPECT_TRUE(firstFailed);
  // A replaced call would have filled the outer optional with an empty inner one; the exception
  // skips the assignment.
  EXPECT_FALSE(firstAnswer.has_value());
  fakeClock.advance(500ms);
  QCoro::waitFor(std::move(second));
  // The scripted answer served the first request alone, so this one gets the fixture's route and
  // its list.
  ASSERT_TRUE(secondAnswer.has_value() && secondAnswer->has_value());
  EXPECT_EQ(searches().size(), 2);
}

}  // namespace
}  // namespace quorvel
