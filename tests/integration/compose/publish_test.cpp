// Publishing a pending post against the local backend: the stored rows, the
// upload order and its pauses, the progress, videos with their resumable
// upload and processing, refusals, cancellation and a create sent twice.

#include "compose_fixture.h"

#include "core/async/fake_clock.h"
#include "core/net/tus_client.h"
#include "data/api/api_client.h"

#include <QJsonArray>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;
using namespace std::chrono_literals;

// The result of one run, shared between the test and the coroutine that fills it. A null error
// together with done set means the run succeeded; while done is false, neither field says anything
// about the end.
struct Outcome {
  bool done = false;
  std::exception_ptr error;
};

// Awaits the task and turns its end, good or bad, into fields a test can poll with qWaitFor, so
// that the test can go on moving the clock while the run is suspended. The outcome is taken by
// value: the coroutine's own shared pointer keeps it alive even if the test lets go of it first.
QCoro::Task<void> runInto(QCoro::Task<void> task, std::shared_ptr<Outcome> outcome) {
  try {
    co_await std::move(task);
  } catch (...) {
    outcome->error = std::current_exception();
  }
  // Set last and on both paths, so whoever sees done can read a final error.
  outcome->done = true;
}

class Publish : public ComposeFixture {
 protected:
  // Stores a post in the queue and returns its row id; nothing is sent until uploadPendingPost
  // gets that id. Without a postId the later run creates a post, with one it updates that post.
  // The files are still to be uploaded, while kept names media the backend already has.
  qint64 pending(QList<PendingAttachmentModel> files, QString type = QStringLiteral("prayer"),
                 std::optional<QString> postId = std::nullopt, QList<AttachmentModel> kept = {}) {
    return wait(publisher()->createPendingPost(QStringLiteral("Please pray for the food drive"), postingChannel(),
                                               files, type, kept, postId,
                                               {QStringLiteral("SHARING_YES"), QStringLiteral("IMAGES_NO")}))
        .id();
  }

  // Starts a run; it goes on while the test drives the clock.
  std::shared_ptr<Outcome> start(qint64 id, std::shared_ptr<UploadRunToken> token = std::make_shared<UploadRunToken>()) {
    auto outcome = std::make_shared<Outcome>();
    // QCoro tasks begin at the call, so the run is already under way when start returns. Any fake
    // clock must therefore be in place before this is called.
    runs.push_back(runInto(publisher()->uploadPendingPost(id, token), outcome));
    return outcome;
  }

  // The paths of the requests of interest, in order.
  QStringList uploadRequests() const {
    // Each entry is the method and the path, as in "POST /api/images". Only the writing methods
    // count, so status polls (GET) and a tus offset query (HEAD) do not appear, while the PATCH
    // requests of a video do.
    QStringList seen;
    for (const devserver::HttpRequest& request : server.requestLog().all()) {
      if (request.path.startsWith(QLatin1String("/api/analytics")) || request.path.startsWith(QLatin1String("/api/auth"))) {
        continue;
      }
      if (request.method == "POST" || request.method == "PATCH" || request.method == "PUT") {
        seen.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
      }
    }
    return seen;
  }

  // Waits until the run waits on the clock alone (no request under way).
  // Waits until `requests` requests of interest were made and the run waits
  // on the clock alone (its one timer left).
  void settle(core::FakeClock& clock, const std::shared_ptr<Outcome>& outcome, qsizetype requests) {
    settleWhen(clock, outcome, [&] { return uploadRequests().size() >= requests; });
  }
  // Returns void because the fatal assertions of GoogleTest need it. A test calls this before it
  // moves the clock: with exactly one timer pending, the next advance can only wake the wait the
  // test means, not a request's deadline.
  void settleWhen(core::FakeClock& clock, const std::shared_ptr<Outcome>& outcome, std::function<bool()> reached) {
    // An ended run also stops the wait, so a failure shows at once with its own error below
    // instead of after the full ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (reached() && clock.pendingTimers() == 1) || outcome->done; }, 10000))
        << clock.pendingTimers() << " " << uploadRequests().join(QLatin1Char(',')).toStdString();
    ASSERT_FALSE(outcome->done) << "the run ended: " << core::errorText(outcome->error).toStdString();
  }

  // Adds up both tables, so zero means that neither a post nor an attachment is left. A post
  // without files counts 1, a post with two files counts 3.
  int pendingRows() {
    return int(wait(posts()->get<PendingPostsTableData>()).size() +
               wait(posts()->get<PendingAttachmentsTableData>()).size());
  }

  // Owns the started tasks for as long as the fixture object lives, since start returns while its
  // run may still be suspended.
  std::vector<QCoro::Task<void>> runs;
};

// Covers the way into the tables and back. New files and kept attachments go in as separate lists
// and must come out as separate lists, although both are rows of the same table.
TEST_F(Publish, APendingPostIsStoredWholeWithItsKeptAttachmentsAndReadBackAsStored) {
  const QString image = picture(QStringLiteral("a.png"));
  const QString pdf = file(QStringLiteral("guide.pdf"), 300);
  const AttachmentModel kept{.id = QStringLiteral("k1"), .attachmentType = QStringLiteral("image"),
                             .attachmentId = QStringLiteral("k1"), .order = 4};
  // The orders 0 and 5 leave a gap on purpose of the check below: the stored order must be the
  // given one, not the position in the list.
  const qint64 id = pending({attachment(QStringLiteral("image"), image, 0), attachment(QStringLiteral("file"), pdf, 5)},
                            QStringLiteral("praise"), QStringLiteral("p1"), {kept});

  const std::optional<PendingPostModel> read = wait(publisher()->getPendingPost(id));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->postId(), std::optional<QString>(QStringLiteral("p1")));
  EXPECT_EQ(read->type(), QStringLiteral("praise"));
  EXPECT_EQ(read->options(), (QStringList{QStringLiteral("SHARING_YES"), QStringLiteral("IMAGES_NO")}));
  ASSERT_EQ(read->pendingAttachments().size(), 2);
  EXPECT_EQ(read->pendingAttachments().at(0), attachment(QStringLiteral("image"), image, 0));
  EXPECT_EQ(read->pendingAttachments().at(1).order(), 5);
  ASSERT_EQ(read->attachments().size(), 1);
  EXPECT_EQ(read->attachments().at(0).attachmentId(), QStringLiteral("k1"));
  // The kept attachment was built without a post id, so this value comes from the pending post it
  // was stored with.
  EXPECT_EQ(read->attachments().at(0).postId(), QStringLiteral("p1"));

  const auto rows = wait(posts()->get<PendingAttachmentsTableData>());
  // Two new files and one kept attachment make three rows. The kept one is told apart by
  // isUploaded; it has an attachment id but an empty path, as there is no local file to send.
  ASSERT_EQ(rows.size(), 3);
  const auto keptRow = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.isUploaded; });
  ASSERT_NE(keptRow, rows.end());
  EXPECT_EQ(keptRow->path, QString());
  EXPECT_EQ(keptRow->attachmentId, std::optional<QString>(QStringLiteral("k1")));
  EXPECT_FALSE(wait(publisher()->getPendingPost(id + 1)).has_value());
}

// Expected course: picture, 5 s, picture, 5 s, file, create. Each picture is followed by a pause
// even when the next upload is a file, and the file is followed by none.
TEST_F(Publish, ImagesAreFollowedByFiveSecondsAndThePostListsItsMediaInUploadOrder) {
  core::FakeClock clock;
  // Declared after the clock, so the override is undone before the clock it points to is
  // destroyed.
  core::ScopedClockOverride scope(clock);
  const qint64 id = pending({attachment(QStringLiteral("image"), picture(QStringLiteral("a.png")), 0),
                             attachment(QStringLiteral("image"), picture(QStringLiteral("b.png"), 30, 60), 1),
                             attachment(QStringLiteral("file"), file(QStringLiteral("guide.pdf"), 500), 2)});
  auto outcome = start(id);
  // The fake time from one upload to the next: whenever the run waits on
  // the clock alone (its pause, the one timer, no request under way), the
  // clock steps to that timer.
  const auto nextUploadAfter = [&](qsizetype count) {
    std::chrono::milliseconds waited{0};
    const auto reached = [&] { return uploadRequests().size() >= count || outcome->done; };
    const auto pausing = [&] {
      const std::optional<std::chrono::milliseconds> due = clock.nextTimerDueIn();
      // A timer due later than the image pause belongs to something else, such as a request's
      // deadline, and must not be fired by stepping to it.
      return clock.pendingTimers() == 1 && due && *due <= PostPublishService::kImagePause;
    };
    // Bounds the fake time, so a run that keeps pausing without a new request ends the loop and
    // fails the comparison instead of hanging the test.
    while (waited < 20s) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return reached() || pausing(); }, 10000));
      // Past this line pausing() holds, which is what guarantees that nextTimerDueIn has a value
      // to dereference.
      if (reached() || !pausing()) break;
      const std::chrono::milliseconds step = *clock.nextTimerDueIn();
      clock.advance(step);
      waited += step;
    }
    return waited;
  };
  // The count starts from a known point: the first picture has been requested and no pause has
  // been stepped over yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploadRequests().size() == 1; }, 10000));
  const auto toSecond = nextUploadAfter(2);
  EXPECT_EQ(toSecond, 5s);
  const auto toFile = nextUploadAfter(3);
  EXPECT_EQ(toFile, 5s);
  const auto toCreate = nextUploadAfter(4);
  EXPECT_EQ(toCreate, 0s) << "no pause after a file";
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 10000));
  ASSERT_FALSE(outcome->error) << core::errorText(outcome->error).toStdString();

  const QString create = QStringLiteral("POST /api/groups/") + postingChannel() + QStringLiteral("/postsV1043");
  EXPECT_EQ(uploadRequests(), (QStringList{QStringLiteral("POST /api/images"), QStringLiteral("POST /api/images"),
                                           QStringLiteral("POST /api/files"), create}));
  // Dropping the first five characters, "POST ", leaves the bare path the log is searched by.
  const QJsonObject sent = server.requestLog().matching("POST", create.mid(5)).last().jsonObject();
  // QJsonObject returns its keys sorted, so this compares the full set of fields: a field added to
  // the request or missing from it fails here.
  EXPECT_EQ(sent.keys(), (QStringList{QStringLiteral("attachments"), QStringLiteral("body"), QStringLiteral("options"),
                                      QStringLiteral("type")}));
  QStringList types;
  QList<int> orders;
  for (const QJsonValue& reference : sent.value(QStringLiteral("attachments")).toArray()) {
    types.append(reference[QStringLiteral("type")].toString());
    orders.append(reference[QStringLiteral("order")].toInt());
    EXPECT_FALSE(reference[QStringLiteral("id")].toString().isEmpty());
  }
  EXPECT_EQ(types, (QStringList{QStringLiteral("image"), QStringLiteral("image"), QStringLiteral("file")}));
  EXPECT_EQ(orders, (QList<int>{0, 1, 2}));

  // The new post is listed under all, its type and its owner's profile; the
  // queue is empty.
  ASSERT_EQ(compose->created, 1);
  ASSERT_EQ(compose->createdByKey.size(), 1);
  const QString postId = compose->createdByKey.begin().value();
  const QString owner = store->post(postId)[QStringLiteral("owner")][QStringLiteral("id")].toString();
  for (const QString& key : {QStringLiteral("all"), QStringLiteral("prayer"), QStringLiteral("profile_") + owner}) {
    EXPECT_TRUE(feedIds(key).contains(postId)) << key.toStdString();
  }
  EXPECT_EQ(pendingRows(), 0);
}

// The sizes 100, 200 and 700 add up to 1000, so the finished files put the progress at 0.1, then
// 0.3, then 1.0. No fake clock is needed, because plain files bring no pause.
TEST_F(Publish, ProgressCountsFinishedFilesAgainstTheWholeAndIsClearedAfterTheLast) {
  const qint64 id = pending({attachment(QStringLiteral("file"), file(QStringLiteral("a.pdf"), 100), 0),
                             attachment(QStringLiteral("file"), file(QStringLiteral("b.pdf"), 200), 1),
                             attachment(QStringLiteral("file"), file(QStringLiteral("c.pdf"), 700), 2)});
  QList<std::optional<double>> seen;
  auto t = tracker();
  // The tracker is also the context object, so the connection ends with it and the raw pointer
  // captured by the lambda cannot be used after it is gone.
  QObject::connect(t.get(), &PostUploadTracker::progressChanged, t.get(),
                   [&seen, tracker = t.get(), id](qint64 changed) {
                     if (changed == id) seen.append(tracker->progress(id));
                   });
  wait(publisher()->uploadPendingPost(id, std::make_shared<UploadRunToken>()));
  // The value without a number is the sign that the progress was cleared. It has to be the last
  // report, so the wait is for that and not just for the end of the run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty() && !seen.last().has_value(); }, 5000));

  QStringList trace;
  for (const auto& value : seen) trace.append(value ? QString::number(*value) : QStringLiteral("none"));
  SCOPED_TRACE(trace.join(QLatin1Char(' ')).toStdString());
  QList<double> milestones;
  double previous = 0;
  // Leaves out the last entry, the cleared one, which has no value to compare.
  for (const std::optional<double>& value : seen.mid(0, seen.size() - 1)) {
    ASSERT_TRUE(value.has_value());
    EXPECT_FALSE(std::isnan(*value));
    EXPECT_GE(*value, previous) << "progress never goes back during a run";
    EXPECT_LE(*value, 1.0);
    previous = *value;
    // Reports between the marks are allowed, so only values at a mark are collected, within 1e-9
    // because they are quotients. A mark reported twice counts once, and the list also shows the
    // order in which they were reached.
    for (const double mark : {0.1, 0.3, 1.0}) {
      if (std::abs(*value - mark) < 1e-9 && !milestones.contains(mark)) milestones.append(mark);
    }
  }
  EXPECT_EQ(milestones, (QList<double>{0.1, 0.3, 1.0}));
  EXPECT_FALSE(seen.last().has_value());
}

// Two kinds of failure must stay distinct for the caller: a 403 arrives as PostRefused with the
// backend's message, a 500 as a RequestError. The second run can use the same id because the
// refusal left the row in place.
TEST_F(Publish, ARefusedCreateIsFinalAndKeepsThePendingPost) {
  const qint64 id = pending({});
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"),
                ScriptedAnswer::json(403, QJsonObject{{QStringLiteral("message"), QStringLiteral("Not a member.")}}));
  try {
    wait(publisher()->uploadPendingPost(id, std::make_shared<UploadRunToken>()));
    ADD_FAILURE() << "the run did not fail";
  } catch (const PostRefused& refused) {
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(refused.message(), QStringLiteral("Not a member."));
  }
  // The post has no attachments, so its own row is the only one.
  EXPECT_EQ(pendingRows(), 1);
  // A server failure is not final.
  server.script("POST", QStringLiteral("/api/groups/<id>/postsV1043"), ScriptedAnswer::status(500));
  EXPECT_THROW(wait(publisher()->uploadPendingPost(id, std::make_shared<UploadRunToken>())), core::RequestError);
}

TEST_F(Publish, ACancelledRunPublishesNothingEvenWithAnUploadUnderWay) {
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  const qint64 id = pending({attachment(QStringLiteral("image"), picture(QStringLiteral("a.png")), 0),
                             attachment(QStringLiteral("file"), file(QStringLiteral("b.pdf"), 10), 1)});
  auto token = std::make_shared<UploadRunToken>();
  auto outcome = start(id, token);
  auto t = tracker();
  // The second file has only 10 bytes, fewer than any PNG, so the progress can pass one half only
  // once the picture is counted.
  settleWhen(clock, outcome, [&] { return t->progress(id).value_or(0) > 0.5; });  // the picture is up, the pause runs
  // Cancelled before the clock moves: the run is still asleep in its pause and meets the cancelled
  // token when it wakes. In the other order the file's upload could already have begun.
  token->cancel();
  clock.advance(5s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 10000));
  // A cancelled run ends with an error rather than quietly, so a caller cannot mistake it for a
  // published post.
  EXPECT_TRUE(outcome->error);
  EXPECT_EQ(uploadRequests(), QStringList{QStringLiteral("POST /api/images")});
  EXPECT_EQ(compose->created, 0);

  // A cancel while the create is in flight lets it finish (the upload
  // banner's tests show the post the server made is kept).
}

// An update sends the whole list of media: what is kept, what is new, and by omission what is to
// be removed. Here one picture is left out, a file is added and the type changes.
TEST_F(Publish, AnUpdateSendsKeptAndNewMediaByOrderAndTheBackendKeepsTheKeptOnesAsTheyWere) {
  // One of the member's posts with pictures, made editable.
  QJsonObject post;
  for (const QJsonObject& candidate : store->posts()) {
    // At least two pictures are needed, one to remove and one to keep. The last matching post
    // wins.
    if (candidate.value(QStringLiteral("images")).toArray().size() >= 2) post = candidate;
  }
  ASSERT_FALSE(post.isEmpty());
  post.insert(QStringLiteral("is_editable"), true);
  store->putPost(post);
  const QString postId = post.value(QStringLiteral("id")).toString();
  const PostModel model = PostModel::fromJson(post);
  QList<AttachmentModel> kept;
  for (const AttachmentModel& attachment : model.attachments()) {
    // Prepending reverses the pictures, so the sorted orders checked later must come from the
    // publisher and not from the way the list was stored.
    if (attachment.attachmentType() == QLatin1String("image")) kept.prepend(attachment);  // stored out of order
  }
  ASSERT_GE(kept.size(), 2);
  // After the reversal the first picture stands at the end, which is why removing the last entry
  // drops it. The picture at index 1 of the post therefore stays and is the one compared
  // afterwards.
  kept.removeLast();  // the first picture goes
  const QJsonObject keptPicture = post.value(QStringLiteral("images")).toArray().at(1).toObject();
  const QStringList indexedBefore = feedIds(QStringLiteral("praise"));

  // Order 9 is meant to place the new file behind the kept pictures; the check on the last order
  // relies on that.
  const qint64 id = pending({attachment(QStringLiteral("file"), file(QStringLiteral("plan.pdf"), 300), 9)},
                            QStringLiteral("praise"), postId, kept);
  wait(publisher()->uploadPendingPost(id, std::make_shared<UploadRunToken>()));

  const QString update = QStringLiteral("/api/postsV1046/") + postId;
  // The kept pictures cause no upload: the new file is the only media sent before the PUT.
  EXPECT_EQ(uploadRequests(), (QStringList{QStringLiteral("POST /api/files"), QStringLiteral("PUT ") + update}));
  const QJsonObject sent = server.requestLog().matching("PUT", update).last().jsonObject();
  EXPECT_EQ(sent.value(QStringLiteral("group_id")).toString(), postingChannel());
  QList<int> orders;
  for (const QJsonValue& reference : sent.value(QStringLiteral("attachments")).toArray()) {
    orders.append(reference[QStringLiteral("order")].toInt());
  }
  EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end())) << "sorted by order";
  // One reference for each kept picture and one for the new file.
  EXPECT_EQ(orders.size(), kept.size() + 1);
  EXPECT_EQ(orders.last(), 9);

  const QJsonObject answered = store->post(postId);
  EXPECT_EQ(answered.value(QStringLiteral("type")).toString(), QStringLiteral("praise"));
  EXPECT_TRUE(answered.value(QStringLiteral("images")).toArray().contains(keptPicture)) << "a kept picture is unchanged";
  EXPECT_EQ(answered.value(QStringLiteral("images")).toArray().size(), kept.size());
  ASSERT_EQ(answered.value(QStringLiteral("files")).toArray().size(), 1);
  EXPECT_EQ(answered.value(QStringLiteral("files")).toArray().first()[QStringLiteral("name")].toString(),
            QStringLiteral("plan.pdf"));
  EXPECT_EQ(answered.value(QStringLiteral("owner")), post.value(QStringLiteral("owner"))) << "the author stays";
  // The feed was read before the update, so equal lists show that the edit neither added nor moved
  // an entry, even though the post now has the type praise.
  EXPECT_EQ(feedIds(QStringLiteral("praise")), indexedBefore) << "an edited post gets no new index rows";
  EXPECT_EQ(pendingRows(), 0);
}

TEST_F(Publish, TheBackendRefusesAnUpdateOfAPostNotOneselfsOrOfMediaItNeverHad) {
  const QJsonObject seeded = store->posts().first();
  const QString postId = seeded.value(QStringLiteral("id")).toString();
  // Runs an update of the seeded post and returns the status it was refused with, or 0 if it went
  // through. Any other exception leaves the lambda and fails the test.
  const auto refusal = [&](QList<AttachmentModel> kept) -> int {
    const qint64 id = pending({}, QStringLiteral("post"), postId, kept);
    try {
      wait(publisher()->uploadPendingPost(id, std::make_shared<UploadRunToken>()));
    } catch (const PostRefused& refused) {
      return refused.status();
    }
    return 0;
  };
  EXPECT_EQ(refusal({}), 403) << "a post of someone else";
  EXPECT_GT(pendingRows(), 0) << "a refused update keeps its pending post";

  QJsonObject editable = seeded;
  editable.insert(QStringLiteral("is_editable"), true);
  store->putPost(editable);
  // The post may be edited now, so the refusal can only concern the media: an image id the backend
  // does not know for this post gives 422.
  EXPECT_EQ(refusal({AttachmentModel{.id = QStringLiteral("x"), .attachmentType = QStringLiteral("image"),
                                     .attachmentId = QStringLiteral("never-uploaded"), .order = 0}}),
            422);
  // The pending post carries a different text, so an unchanged body shows that the refused update
  // was not applied in part.
  EXPECT_EQ(store->post(postId).value(QStringLiteral("body")), seeded.value(QStringLiteral("body")));
}

// Calls the request directly, without the run around it, to stand for a create whose answer was
// lost and which is sent again. Both calls pass the same pending id, and both get 201, so the
// sender need not tell a repeat from the first.
TEST_F(Publish, TheSameCreateSentTwiceMakesOnePost) {
  const qint64 id = pending({});
  const QString channel = postingChannel();
  for (int i = 0; i < 2; ++i) {
    const core::HttpReply reply = wait(publisher()->createPostRequest(
        QStringLiteral("Hello"), QStringLiteral("post"), channel, {}, {}, nullptr, id));
    EXPECT_EQ(reply.status, 201);
  }
  EXPECT_EQ(compose->created, 1);
}

TEST_F(Publish, AnIdempotencyKeyIsOneMembersOwn) {
  // Makes the Authorization header the member's id, so each bearer token counts as a member of its
  // own.
  server.setMemberLookup([](const devserver::HttpRequest& request) {
    return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(request.header("Authorization"))}};
  });
  const QString channel = postingChannel();
  // Built by hand so that the test chooses both the idempotency key and the authorization, which
  // are the two values under test.
  core::HttpRequestOptions request = keep(apiClientProvider)->prepare(
      "POST", QStringLiteral("/api/groups/") + channel + QStringLiteral("/postsV1043"));
  request.json = QJsonObject{{QStringLiteral("type"), QStringLiteral("post")}, {QStringLiteral("body"), QStringLiteral("Hi")}};
  request.setHeader("Idempotency-Key", "pending-post-1");
  // Three sends, two posts: the first member's repeat finds the post already made, while the
  // second member's equal key makes a new one.
  for (const QByteArray token : {QByteArray("Bearer first"), QByteArray("Bearer first"), QByteArray("Bearer second")}) {
    core::HttpRequestOptions again = request;
    again.setHeader("Authorization", token);
    EXPECT_EQ(wait(keep(apiClientProvider)->fetch(again)).status, 201);
  }
  EXPECT_EQ(compose->created, 2) << "the same key from a second member is a post of its own";
}

// What a run achieved is kept with the pending rows: the next run (after a
// failure or a restart) sends no finished file again and resumes the video
// from the tus server's offset at the address it was given.
TEST_F(Publish, ANewRunSendsNoFinishedFileAgainAndResumesTheVideo) {
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  // With no polls to wait for, the second run reaches its end without the clock being moved.
  compose->processingPolls = 0;
  const QString video = file(QStringLiteral("clip.mp4"), 3000);
  const qint64 id = pending({attachment(QStringLiteral("image"), picture(QStringLiteral("a.png")), 0),
                             attachment(QStringLiteral("file"), file(QStringLiteral("notes.pdf"), 500), 1),
                             attachment(QStringLiteral("video"), video, 2)});
  // The failure has to last for the whole first run; a single 503 could be overcome by a later
  // attempt.
  server.script("PATCH", QStringLiteral("/tus/<uid>"), ScriptedAnswer::status(503), devserver::DevServer::kAlways);
  auto first = start(id);
  // Steps over the pause after the picture (and no request's deadline).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto due = clock.nextTimerDueIn();
        // The condition itself drives the clock: each check may step over a short timer. Timers
        // beyond five seconds are left alone, so no request is timed out by the test.
        if (!first->done && due && *due <= 5s) clock.advance(*due);
        return first->done;
      },
      10000));
  ASSERT_TRUE(first->error) << "the video's upload failed";
  ASSERT_EQ(compose->videos.size(), 1);
  const QString uid = compose->videos.begin().key();
  QFile source(video);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray content = source.readAll();
  // Sets the server's state by hand: 1200 of the 3000 bytes have arrived, so the second run has
  // 1800 left to send.
  compose->videos[uid].bytes = content.left(1200);  // what reached the server before the failure

  // The PATCH must work again, and the emptied log then holds the second run's requests alone,
  // which the checks for absent uploads depend on.
  server.clearScripts();
  server.requestLog().clear();
  auto second = start(id);  // a new run reads the rows again, as after a restart
  ASSERT_TRUE(QTest::qWaitFor([&] { return second->done; }, 10000));
  ASSERT_FALSE(second->error) << core::errorText(second->error).toStdString();
  const QStringList requests = uploadRequests();
  EXPECT_FALSE(requests.contains(QStringLiteral("POST /api/images")));
  EXPECT_FALSE(requests.contains(QStringLiteral("POST /api/files")));
  EXPECT_FALSE(requests.contains(QStringLiteral("POST /api/video-upload-url")));
  const QList<devserver::HttpRequest> patches = server.requestLog().matching("PATCH", QStringLiteral("/tus/") + uid);
  // The remaining 1800 bytes fit into one chunk, so a single PATCH starting at 1200 completes the
  // video.
  ASSERT_EQ(patches.size(), 1);
  EXPECT_EQ(patches.first().header("Upload-Offset"), "1200");
  EXPECT_EQ(compose->videos.value(uid).bytes, content);
  const QJsonArray references =
      server.requestLog()
          .matching("POST", QStringLiteral("/api/groups/") + postingChannel() + QStringLiteral("/postsV1043"))
          .last()
          .jsonObject()
          .value(QStringLiteral("attachments"))
          .toArray();
  QStringList types;
  for (const QJsonValue& reference : references) types.append(reference[QStringLiteral("type")].toString());
  // The picture and the file were not sent in this run, so their ids must come from what the first
  // run stored.
  EXPECT_EQ(types, (QStringList{QStringLiteral("image"), QStringLiteral("file"), QStringLiteral("video")}));
  EXPECT_EQ(references.last()[QStringLiteral("id")].toString(), uid);
  EXPECT_EQ(compose->created, 1);
  EXPECT_EQ(pendingRows(), 0);
}

// Two polls answer that the video is still processing and the third finds it ready, unless a test
// sets another number.
class PublishVideo : public Publish {
 protected:
  void SetUp() override {
    Publish::SetUp();
    compose->processingPolls = 2;
  }
};

// In fake time the polls fall at 0, 10 and 20 seconds. The video is registered only after the
// third, so the test settles on each poll before it advances by the next ten seconds.
TEST_F(PublishVideo, AVideoGoesUpByItsAddressIsPolledEveryTenSecondsAndRegistered) {
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  const qint64 bytes = 4000;
  const qint64 id = pending({attachment(QStringLiteral("video"), file(QStringLiteral("clip.mp4"), bytes), 0)});
  auto outcome = start(id);
  const auto polls = [this] {
    qsizetype count = 0;
    for (const auto& request : server.requestLog().all()) count += request.path.endsWith(QLatin1String("/status"));
    return count;
  };
  settleWhen(clock, outcome, [&] { return polls() == 1; });  // the first poll answered "processing"
  const QList<devserver::HttpRequest> urlRequests = server.requestLog().matching("POST", QStringLiteral("/api/video-upload-url"));
  ASSERT_EQ(urlRequests.size(), 1);
  EXPECT_EQ(urlRequests.first().jsonObject(), (QJsonObject{{QStringLiteral("bytes"), bytes}}));
  QString uid;
  for (const devserver::HttpRequest& request : server.requestLog().all()) {
    // The address of the upload ends in the video's uid, which the status path and the
    // registration use as well.
    if (request.method == "PATCH") uid = request.path.section(QLatin1Char('/'), -1);
  }
  EXPECT_EQ(compose->videos.value(uid).bytes.size(), bytes);
  const QString status = QStringLiteral("/api/videos/") + uid + QStringLiteral("/status");
  EXPECT_EQ(server.requestLog().count("GET", status), 1);
  clock.advance(10s);
  settleWhen(clock, outcome, [&] { return polls() == 2; });
  EXPECT_EQ(server.requestLog().count("GET", status), 2);
  clock.advance(10s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 10000));
  ASSERT_FALSE(outcome->error) << core::errorText(outcome->error).toStdString();
  EXPECT_EQ(server.requestLog().count("GET", status), 3);
  EXPECT_EQ(server.requestLog().matching("POST", QStringLiteral("/api/videos")).last().jsonObject(),
            (QJsonObject{{QStringLiteral("uid"), uid}}));
  EXPECT_TRUE(compose->videos.value(uid).registered);
}

// Sixty polls ten seconds apart are ten minutes of fake time. The backend is set to 1000 polls,
// far beyond the limit, so the run must give up by itself.
TEST_F(PublishVideo, SixtyPollsWithoutAResultTimeOut) {
  core::FakeClock clock;
  core::ScopedClockOverride scope(clock);
  compose->processingPolls = 1000;
  const qint64 id = pending({attachment(QStringLiteral("video"), file(QStringLiteral("clip.mp4"), 64), 0)});
  auto outcome = start(id);
  for (int poll = 1; poll <= 60; ++poll) {
    // Waits for exactly this poll before stepping, with the poll as the latest request; otherwise
    // an advance could come before the next timer is set and the count would drift.
    settleWhen(clock, outcome, [&] {
      return server.requestLog().all().last().path.endsWith(QLatin1String("/status")) &&
             std::count_if(server.requestLog().all().begin(), server.requestLog().all().end(),
                           [](const auto& r) { return r.path.endsWith(QLatin1String("/status")); }) == poll;
    });
    // Also done after the sixtieth poll: the run still waits once more before it reports the
    // time-out.
    clock.advance(10s);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 10000));
  try {
    std::rethrow_exception(outcome->error);
  } catch (const VideoProcessingException& timeout) {
    EXPECT_EQ(timeout.message(), QStringLiteral("Video processing timed out."));
  } catch (...) {
    ADD_FAILURE() << core::errorText(std::current_exception()).toStdString();
  }
  EXPECT_FALSE(tracker()->rejection(id).has_value()) << "a time-out is not a rejection";
}

// The first run uploads and learns of the rejection. The second fails with the same message, and
// the count of address requests stays at 1, so it stopped at the recorded rejection before it
// asked for an address.
TEST_F(PublishVideo, ARejectedVideoIsRecordedAndTheNextRunFailsBeforeUploading) {
  compose->videoError = QStringLiteral("The video is too dark.");
  const qint64 id = pending({attachment(QStringLiteral("video"), file(QStringLiteral("clip.mp4"), 64), 0)});
  for (int run = 0; run < 2; ++run) {
    try {
      wait(publisher()->uploadPendingPost(id, std::make_shared<UploadRunToken>()));
      ADD_FAILURE() << "the run did not fail";
    } catch (const VideoProcessingFailedException& rejected) {
      EXPECT_EQ(rejected.message(), QStringLiteral("The video is too dark."));
    }
    EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/api/video-upload-url")), 1) << "run " << run;
  }
  EXPECT_EQ(tracker()->rejection(id), std::optional<QString>(QStringLiteral("The video is too dark.")));
  EXPECT_EQ(compose->created, 0);
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

TEST_F(Publish, AnInterruptedVideoUploadResumesFromTheServersOffset) {
  const QString path = file(QStringLiteral("clip.mp4"), 300);
  QFile source(path);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray content = source.readAll();
  const auto address = wait(keep(mediaUploadRepositoryProvider)->requestVideoUploadUrl(content.size(), nullptr));
  // An earlier run got 120 bytes to the server before it stopped.
  const QString uid = address.uid;
  // Puts the bytes in place directly, so the client has to learn the offset from the server;
  // nothing on its own side tells it about them.
  compose->videos[uid].bytes = content.left(120);

  QList<std::pair<qint64, qint64>> reports;
  // With chunks of 100 bytes the rest of the 300 goes up as 120 to 220 and 220 to 300, hence two
  // PATCH requests. The last chunk is shorter and must stop at the end of the file.
  wait(core::TusClient(100).upload(address.uploadUrl, path, [&](qint64 sent, qint64 total) {
    reports.append({sent, total});
  }));
  EXPECT_EQ(compose->videos.value(uid).bytes, content);
  QList<QByteArray> offsets;
  for (const devserver::HttpRequest& request : server.requestLog().all()) {
    if (request.method == "PATCH") {
      offsets.append(request.header("Upload-Offset"));
      EXPECT_EQ(request.header("Tus-Resumable"), "1.0.0");
    }
  }
  EXPECT_EQ(offsets, (QList<QByteArray>{"120", "220"}));
  ASSERT_FALSE(reports.isEmpty());
  // The first report already counts what the server had, so a resumed upload does not begin at
  // zero.
  EXPECT_EQ(reports.first(), (std::pair<qint64, qint64>{120, 300}));
  EXPECT_EQ(reports.last(), (std::pair<qint64, qint64>{300, 300}));

  // Chunks of 10 MiB by default.
  const QString big = file(QStringLiteral("big.mp4"), 2 * core::TusClient::kDefaultChunkSize + 5);
  const auto second = wait(keep(mediaUploadRepositoryProvider)->requestVideoUploadUrl(QFileInfo(big).size(), nullptr));
  // Removes the PATCH requests of the first upload, whose offsets would otherwise be collected
  // too.
  server.requestLog().clear();
  wait(core::TusClient().upload(second.uploadUrl, big));
  EXPECT_EQ(compose->videos.value(second.uid).bytes.size(), QFileInfo(big).size());
  QList<QByteArray> chunks;
  for (const devserver::HttpRequest& request : server.requestLog().all()) {
    if (request.method == "PATCH") chunks.append(request.header("Upload-Offset"));
  }
  EXPECT_EQ(chunks, (QList<QByteArray>{"0", "10485760", "20971520"}));

  // An address that is not http(s) is refused before any request.
  EXPECT_ANY_THROW(wait(core::TusClient().upload(QStringLiteral("file:///etc/passwd"), path)));
}

}  // namespace
}  // namespace quorvel::testing
