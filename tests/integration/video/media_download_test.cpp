// Saving media into the Downloads folder: names from the type, names from
// elsewhere made safe, no file overwritten, empty answers refused, and the
// token sent only to the core API.

#include "video_fixture.h"

#include "features/video/authorized_images.h"
#include "features/video/blurhash.h"
#include "features/video/media_downloads.h"
#include "features/video/video_service.h"
#include "kit/snack_bar_controller.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <thread>

namespace quorvel::testing {
namespace {

using devserver::HttpResponse;
using devserver::ScriptedAnswer;

// Runs the download service against the local backend with a temporary folder for each test, so a
// listing of that folder shows exactly what the test's own downloads left behind.
class MediaDownloadTest : public VideoFixture {
 protected:
  // Makes a new service on each call, so nothing carries over between downloads except the files
  // in the folder. An empty folder value stands for a system without a place to save to.
  std::shared_ptr<MediaDownloadService> service(std::optional<QString> folder) {
    return std::make_shared<MediaDownloadService>(container->read(videoServiceProvider), base,
                                                  currentToken(container->read(tokenProvider)),
                                                  [folder] { return folder; });
  }
  // Scripts one answer, used up by one request, so a test calls it again before each download of
  // the same picture. An empty type stands for an answer that does not say what it is.
  void answerImage(const QString& id, const QByteArray& bytes, const QByteArray& type) {
    HttpResponse response = HttpResponse::bytes(bytes, type);
    if (type.isEmpty()) response = HttpResponse::bytes(bytes, QByteArray());
    server.script("GET", QStringLiteral("/api/images/") + id + QStringLiteral("/url"), ScriptedAnswer::response(response),
                  1);
  }
  // A picture asked for from the image loader's thread, as the engine does;
  // the response is then handed to this thread.
  static std::unique_ptr<QQuickImageResponse> askFromLoaderThread(AuthorizedImageProvider& provider,
                                                                  const QString& id) {
    // Taken before the thread starts, because inside the lambda the current thread is the loader.
    QThread* ui = QThread::currentThread();
    QQuickImageResponse* response = nullptr;
    std::thread loader([&] {
      response = provider.requestImageResponse(id, QSize());
      // Qt lets an object be moved only from the thread it lives in, so the hand-over has to
      // happen here and not after the join.
      response->moveToThread(ui);
    });
    // The join makes the pointer written by the loader readable here and ends the loader before
    // the response is used.
    loader.join();
    return std::unique_ptr<QQuickImageResponse>(response);
  }
  QTemporaryDir downloads;
};

TEST_F(MediaDownloadTest, APictureIsNamedByItsTypeAndNeverReplacesAFile) {
  const QString id = QStringLiteral("0190-img-1");
  // The upper-case subtype must still give a lower-case extension.
  answerImage(id, QByteArray("RIFF....WEBP"), "image/WEBP");
  EXPECT_EQ(QFileInfo(wait(service(downloads.path())->download(id, false))).fileName(), id + QStringLiteral(".webp"));

  // Without a type the picture is saved as .jpg. That also puts a file in place for the name clash
  // below.
  answerImage(id, QByteArray("\xff\xd8\xff"), "");
  EXPECT_EQ(QFileInfo(wait(service(downloads.path())->download(id, false))).fileName(), id + QStringLiteral(".jpg"));
  answerImage(id, QByteArray("\xff\xd8\xff second"), "image/jpeg");
  // The number goes before the extension, so the file keeps its type. The second picture has other
  // bytes than the first, which is how an overwrite would show up below.
  EXPECT_EQ(QFileInfo(wait(service(downloads.path())->download(id, false))).fileName(), id + QStringLiteral(" (1).jpg"));
  QFile first(QDir(downloads.path()).filePath(id + QStringLiteral(".jpg")));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), QByteArray("\xff\xd8\xff")) << "the earlier file is untouched";

  const auto sent = server.requestLog().matching("GET", QStringLiteral("/api/images/") + id + QStringLiteral("/url"));
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_TRUE(sent.first().header("Authorization").startsWith("Bearer "));
}

TEST_F(MediaDownloadTest, AVideoIsSavedAsItsIdWithMp4) {
  const QString id = videoOf(store->posts.first());
  const QString path = wait(service(downloads.path())->download(id, true));
  EXPECT_EQ(QFileInfo(path).fileName(), id + QStringLiteral(".mp4"));
  // Rules out an empty or tiny file, which the name check alone would accept.
  EXPECT_GT(QFileInfo(path).size(), 1000);
  const auto fetched = server.requestLog().matching("GET", QStringLiteral("/seed/videos/") + id + QStringLiteral(".mp4"));
  ASSERT_EQ(fetched.size(), 1);
  // The request for the video file itself carries no token, although in this test the same local
  // server answers it.
  EXPECT_TRUE(fetched.first().header("Authorization").isEmpty()) << "no token to the storage";
}

TEST_F(MediaDownloadTest, AnEmptyAnswerABadIdOrNoFolderIsAFailureAndLeavesNoFile) {
  const QString id = QStringLiteral("0190-img-2");
  answerImage(id, QByteArray(), "image/png");
  EXPECT_ANY_THROW(wait(service(downloads.path())->download(id, false)));
  // The id would climb out of the folder if it were used as a path, so it has to fail before a
  // file is written.
  EXPECT_ANY_THROW(wait(service(downloads.path())->download(QStringLiteral("../etc/passwd"), false)));
  EXPECT_ANY_THROW(wait(service(std::nullopt)->download(id, false)));
  // Hidden files are listed too, so a partial file with a leading dot would also be found.
  EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(DownloadNames, NamesFromElsewhereAreReducedToASafeBaseName) {
  // Both kinds of slash are cut down to the last part, Windows device names get an underscore in
  // either case and even with an extension, and characters Windows forbids vanish, as do leading
  // and trailing dots. ".." leaves nothing, so a caller has to cope with an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"photo.jpg", "photo.jpg"},         {"../../etc/passwd", "passwd"},  {"a\\b\\c.png", "c.png"},
      {"CON", "_CON"},                    {"lpt1.txt", "_lpt1.txt"},       {"report.pdf...", "report.pdf"},
      {"..", ""},                         {"what?<>.jpg", "what.jpg"},     {".hidden", "hidden"},
  };
  for (const auto& [given, safe] : cases) EXPECT_EQ(safeBaseName(QLatin1String(given)), QLatin1String(safe)) << given;
  EXPECT_EQ(imageExtensionForMime(QStringLiteral("image/WEBP")), QStringLiteral("webp"));
  // An absent type falls back to jpg, the same result as the empty type in the download test.
  EXPECT_EQ(imageExtensionForMime(std::nullopt), QStringLiteral("jpg"));
  EXPECT_EQ(imageExtensionForMime(QStringLiteral("image/heic")), QStringLiteral("heic"));
}

TEST(AuthorizedImages, TheTokenGoesOnlyToTheCoreApiOverHttpsOrToTheLocalBackend) {
  const QUrl api(QStringLiteral("https://api.example.org"));
  // Scheme, host and port must all match the API's. The refusals below change one at a time:
  // another host, http in place of https, and port 8443.
  EXPECT_TRUE(tokenMayGoTo(QUrl(QStringLiteral("https://api.example.org/api/images/1/url")), api));
  EXPECT_FALSE(tokenMayGoTo(QUrl(QStringLiteral("https://cdn.example.org/1.png")), api));
  EXPECT_FALSE(tokenMayGoTo(QUrl(QStringLiteral("http://api.example.org/x")), api));
  EXPECT_FALSE(tokenMayGoTo(QUrl(QStringLiteral("https://api.example.org:8443/x")), api));
  const QUrl local(QStringLiteral("http://127.0.0.1:4000"));
  EXPECT_TRUE(tokenMayGoTo(QUrl(QStringLiteral("http://127.0.0.1:4000/api/images/1/url")), local));
  EXPECT_FALSE(tokenMayGoTo(QUrl(QStringLiteral("http://127.0.0.1:4001/x")), local));
  // The address equals the API's own origin and is still refused: plain http is accepted for the
  // loopback address above, not for another machine on the network.
  EXPECT_FALSE(tokenMayGoTo(QUrl(QStringLiteral("http://10.0.0.5:4000/x")), QUrl(QStringLiteral("http://10.0.0.5:4000"))));

  EXPECT_EQ(imageUrl(QStringLiteral("B"), QStringLiteral("i1"), 400), QStringLiteral("B/api/images/i1/url?redirect=1&width=400"));
  EXPECT_EQ(imageUrl(QStringLiteral("B"), QStringLiteral("i1"), std::nullopt), QStringLiteral("B/api/images/i1/url?redirect=1"));
  // A width of 355 comes out as 356 while the height of 200 stays, so the sizes in the URL need
  // not be the ones asked for. A test that scripts or matches these URLs must use the adjusted
  // value.
  EXPECT_EQ(videoThumbnailUrl(QStringLiteral("B"), QStringLiteral("v1"), QStringLiteral("gif"), 355, 200),
            QStringLiteral("B/api/videos/v1/thumbnail-url?type=gif&redirect=1&fit=clip&width=356&height=200"));
}

TEST_F(MediaDownloadTest, TheFetcherDropsTheTokenOnARedirectToAnotherOrigin) {
  // A second server listens on its own port, which is enough to make it another origin.
  devserver::DevServer other;
  ASSERT_TRUE(other.start());
  other.route("GET", QStringLiteral("/picture.png"),
              [](const devserver::HttpRequest&) { return HttpResponse::bytes(QByteArray("png"), "image/png"); });
  // The pattern matches any picture id, and the answer is used once, so the redirect serves only
  // the request made below.
  server.script("GET", QStringLiteral("/api/images/<id>/url"),
                ScriptedAnswer::response(HttpResponse::empty(302).withHeader(
                    "Location", (other.baseUrl().toString() + QStringLiteral("/picture.png")).toUtf8())),
                1);
  const QString token = currentToken(container->read(tokenProvider)).value_or(QString());
  AuthorizedFetcher fetcher(base, [token] { return std::optional(token); });
  // Optional, so that a fetch still under way can be told from one that ended with an empty body.
  std::optional<AuthorizedFetcher::Result> result;
  fetcher.fetch(QUrl(imageUrl(base, QStringLiteral("i9"), 400)), [&](AuthorizedFetcher::Result r) { result = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
  EXPECT_EQ(result->body, QByteArray("png"));
  // The two logs together show the rule: the first hop has the token, the hop to the other origin
  // has none.
  EXPECT_TRUE(server.requestLog().matching("GET", QStringLiteral("/api/images/i9/url")).first().header("Authorization").startsWith("Bearer "));
  EXPECT_TRUE(other.requestLog().matching("GET", QStringLiteral("/picture.png")).first().header("Authorization").isEmpty());
}

TEST_F(MediaDownloadTest, TheFetcherFollowsARedirectToAPathOfTheSameOrigin) {
  server.route("GET", QStringLiteral("/stored/<name>"),
               [](const devserver::HttpRequest&) { return HttpResponse::bytes(QByteArray("same origin"), "image/png"); });
  // The Location is a bare path, which must be resolved against the address of the request. Its
  // query is not part of the logged path, so the count below looks for /stored/i8.png alone.
  server.script("GET", QStringLiteral("/api/images/<id>/url"),
                ScriptedAnswer::response(HttpResponse::empty(302).withHeader("Location", "/stored/i8.png?w=1")), 1);
  const QString token = currentToken(container->read(tokenProvider)).value_or(QString());
  AuthorizedFetcher fetcher(base, [token] { return std::optional(token); });
  std::optional<AuthorizedFetcher::Result> result;
  fetcher.fetch(QUrl(imageUrl(base, QStringLiteral("i8"), std::nullopt)), [&](AuthorizedFetcher::Result r) { result = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
  EXPECT_TRUE(result->error.isEmpty()) << result->error.toStdString();
  EXPECT_EQ(result->body, QByteArray("same origin"));
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/stored/i8.png")), 1);
}

TEST_F(MediaDownloadTest, ADownloadedPictureFollowsARedirectElsewhereWithoutTheToken) {
  devserver::DevServer storage;
  ASSERT_TRUE(storage.start());
  storage.route("GET", QStringLiteral("/stored/picture"),
                [](const devserver::HttpRequest&) { return HttpResponse::bytes(QByteArray("\x89PNG stored"), "image/png"); });
  const QString id = QStringLiteral("0190-img-3");
  server.script("GET", QStringLiteral("/api/images/<id>/url"),
                ScriptedAnswer::response(HttpResponse::empty(302).withHeader(
                    "Location", (storage.baseUrl().toString() + QStringLiteral("/stored/picture")).toUtf8())),
                1);
  std::vector<double> fractions;
  const QString path = wait(service(downloads.path())->download(id, false, [&](double f) { fractions.push_back(f); }));
  // The redirect itself has no picture type, so the extension has to come from the answer at the
  // end of the chain.
  EXPECT_EQ(QFileInfo(path).fileName(), id + QStringLiteral(".png")) << "named by the stored file's type";
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("\x89PNG stored"));
  ASSERT_FALSE(fractions.empty());
  // The last report must be exactly the whole, whatever steps came before.
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

  const auto asked = server.requestLog().matching("GET", QStringLiteral("/api/images/") + id + QStringLiteral("/url"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.first().header("Authorization").startsWith("Bearer "));
  const auto fetched = storage.requestLog().matching("GET", QStringLiteral("/stored/picture"));
  ASSERT_EQ(fetched.size(), 1);
  EXPECT_TRUE(fetched.first().header("Authorization").isEmpty()) << "the token stays with the core API";
}

// The download's progress bar waits behind an earlier message: the end of the
// download takes away only its own bar, when its turn comes, never the
// message in front of it.
TEST_F(MediaDownloadTest, TheProgressBarEndsWithItsDownloadAndLeavesOtherSnackBarsAlone) {
  const QString id = QStringLiteral("0190-img-7");
  answerImage(id, QByteArray("\x89PNG picture"), "image/png");
  SnackBarController bars;
  bars.showSnackMessage(QStringLiteral("Earlier"));
  // The controller is passed as a QPointer, which becomes null when the controller is destroyed,
  // so a download may outlast the window that shows its bar. The wait ends while the bar is still
  // queued behind the earlier message.
  wait(downloadMedia(QPointer<SnackBarController>(&bars), service(downloads.path()), id, false));
  EXPECT_TRUE(QFileInfo::exists(QDir(downloads.path()).filePath(id + QStringLiteral(".png"))));
  EXPECT_EQ(bars.message(), QStringLiteral("Earlier"));

  // The earlier message ends: the finished download's bar goes at once and
  // its result shows.
  clock.advance(bars.current()->duration());
  EXPECT_NE(bars.kindName(), QStringLiteral("progress"));
  EXPECT_EQ(bars.message(), QStringLiteral("Image saved to Downloads"));
}

TEST_F(MediaDownloadTest, APictureAnsweredWithAnErrorIsAFailure) {
  const QString id = QStringLiteral("0190-img-4");
  server.script("GET", QStringLiteral("/api/images/<id>/url"), ScriptedAnswer::status(403), 1);
  EXPECT_ANY_THROW(wait(service(downloads.path())->download(id, false)));
  // The body of the 403 must not be left behind as if it were a picture.
  EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(MediaDownloadTest, AFailedPictureIsTriedAgainAfterThreeEightTwentyAndFortyFiveSeconds) {
  // Each failure starts the next delay in the list, and the signal asks the owner to load again.
  ImageRetry retry;
  int retries = 0;
  QObject::connect(&retry, &ImageRetry::retry, [&] { ++retries; });
  const int delays[] = {3, 8, 20, 45};
  for (int i = 0; i < 4; ++i) {
    retry.failed();
    // Stops one millisecond short to pin the delay from both sides. In the second round 7999 ms
    // leave the count at 1, and the next millisecond makes it 2.
    clock.advance(std::chrono::milliseconds(delays[i] * 1000 - 1));
    EXPECT_EQ(retries, i);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(retries, i + 1);
  }
  // The fifth failure finds the four delays used up, so even ten minutes bring no further attempt.
  retry.failed();
  clock.advance(std::chrono::minutes(10));
  EXPECT_EQ(retries, 4) << "then it waits for a tap";
}

// The view engine may hold the picture provider after the container it read
// the member from is gone (a window closed late): its requests then fail.
TEST_F(MediaDownloadTest, APictureAskedForAfterItsContainerIsGoneFails) {
  auto gone = std::make_unique<core::ProviderContainer>();
  QObject engine;
  // Holds a reference to a container that will be destroyed below, so the provider must notice
  // that it has gone before it reads from it.
  AuthorizedImageProvider provider(*gone, &engine);
  auto ask = [&provider](const QString& id) { return askFromLoaderThread(provider, id); };
  // One asked for before the container goes (its work is still queued), one after.
  std::unique_ptr<QQuickImageResponse> early = ask(QStringLiteral("image/0190-img-9"));
  gone.reset();
  std::unique_ptr<QQuickImageResponse> late = ask(QStringLiteral("thumbnail/0190-vid-9/jpg?width=80"));
  int finished = 0;
  for (QQuickImageResponse* response : {early.get(), late.get()}) {
    // Connecting after the request is early enough, because the queued work needs this thread's
    // event loop, which runs only in the wait below.
    QObject::connect(response, &QQuickImageResponse::finished, response, [&finished] { ++finished; },
                     Qt::DirectConnection);
  }
  // Both must finish and not merely fail quietly: an image loader waits for the signal before it
  // lets go of a response.
  EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished == 2; }, 5000));
  EXPECT_FALSE(early->errorString().isEmpty());
  EXPECT_FALSE(late->errorString().isEmpty());
}

// A picture the image loader no longer wants is answered at once, so that the
// loader can let its response go, and is neither fetched nor decoded.
TEST_F(MediaDownloadTest, ACancelledPictureIsAnsweredAtOnceAndNeverFetched) {
  QObject engine;
  AuthorizedImageProvider provider(*container, &engine);
  auto ask = [&provider](const QString& id) { return askFromLoaderThread(provider, id); };
  // The wanted picture has to be a real PNG, because the provider decodes it and would report an
  // error for arbitrary bytes.
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  answerImage(QStringLiteral("0190-img-8"), png, "image/png");

  // The cancelled request goes in first. The proof below rests on this order: when the second is
  // answered, the first has been taken up already.
  std::unique_ptr<QQuickImageResponse> cancelled = ask(QStringLiteral("image/0190-img-7"));
  std::unique_ptr<QQuickImageResponse> wanted = ask(QStringLiteral("image/0190-img-8"));
  int cancelledFinished = 0;
  int wantedFinished = 0;
  QObject::connect(cancelled.get(), &QQuickImageResponse::finished, cancelled.get(),
                   [&cancelledFinished] { ++cancelledFinished; }, Qt::DirectConnection);
  QObject::connect(wanted.get(), &QQuickImageResponse::finished, wanted.get(),
                   [&wantedFinished] { ++wantedFinished; }, Qt::DirectConnection);
  // Cancelled before the host has run the request's work.
  cancelled->cancel();
  // No event loop has run since cancel(), so the signal must have been sent from within that call.
  EXPECT_EQ(cancelledFinished, 1);
  EXPECT_EQ(cancelled->errorString(), QStringLiteral("cancelled"));

  // The host takes requests in order: once the next picture is answered, the
  // cancelled one has had its turn.
  ASSERT_TRUE(QTest::qWaitFor([&wantedFinished] { return wantedFinished == 1; }, 5000));
  EXPECT_TRUE(wanted->errorString().isEmpty()) << wanted->errorString().toStdString();
  // An absent request proves something only now, after the later picture has been answered.
  EXPECT_TRUE(server.requestLog().matching("GET", QStringLiteral("/api/images/0190-img-7/url")).isEmpty());
  EXPECT_EQ(cancelledFinished, 1) << "a response is answered once";
}

TEST(BlurHash, DecodesAValidHashAndRefusesMalformedOnes) {
  const std::optional<QImage> image = decodeBlurHash(QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj"), 32, 32);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->size(), QSize(32, 32));
  EXPECT_NE(image->pixel(0, 0), image->pixel(31, 31)) << "not one flat colour";
  // In order: empty, far too short, one character short of the valid hash's 28, and one ending in
  // an accented letter. The last is 28 bytes in UTF-8 but 27 characters, so a check on bytes would
  // take its length for valid.
  for (const char* bad : {"", "LEHV6", "LEHV6nWB2yk8pyo0adR*.7kCMdn", "LEHV6nWB2yk8pyo0adR*.7kCMd\xc3\xa9"}) {
    EXPECT_FALSE(decodeBlurHash(QString::fromUtf8(bad)).has_value()) << bad;
  }
  EXPECT_FALSE(blurhashImageBytes(QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj")).isEmpty());
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// The reference decodes come from the npm package (blurhash_reference.js).
TEST(BlurHash, MatchesTheReferenceDecoderWithinTwoLevels) {
  // The source directory is a string macro joined to the path at compile time, so the file is
  // found whatever directory the test is started from.
  QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/integration/video/blurhash_reference.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
  // Without this check a file that fails to parse would give an empty array, and the loop below
  // would pass without comparing anything.
  ASSERT_EQ(cases.size(), 3);
  for (const QJsonValue& value : cases) {
    const QJsonObject reference = value.toObject();
    const QString hash = reference.value(QStringLiteral("hash")).toString();
    const int width = reference.value(QStringLiteral("width")).toInt();
    const int height = reference.value(QStringLiteral("height")).toInt();
    const QJsonArray pixels = reference.value(QStringLiteral("pixels")).toArray();
    const std::optional<QImage> image = decodeBlurHash(hash, width, height);
    ASSERT_TRUE(image.has_value()) << hash.toStdString();
    int worst = 0;
    for (int y = 0; y < height; ++y) {
      // Each row is fetched by its own pointer, because a QImage may pad its rows and they need
      // not follow one another directly.
      const uchar* line = image->constScanLine(y);
      for (int x = 0; x < width * 4; ++x) {
        // x counts bytes, four to a pixel, while the reference is one flat array without padding.
        // At a width of 32, byte 5 of row 2 is entry 2 * 32 * 4 + 5 = 261. Only the largest
        // difference is kept, so a bad hash gives one failure and not thousands.
        worst = std::max(worst, std::abs(int(line[x]) - pixels.at(y * width * 4 + x).toInt()));
      }
    }
    EXPECT_LE(worst, 2) << hash.toStdString();
  }
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// A video is written into its file as it arrives, with progress, whatever its
// size (the answer is never held in memory under the API's size cap).
TEST_F(MediaDownloadTest, ALargeVideoIsStreamedIntoItsFileWithProgress) {
  // 100 MiB lies above the 64 MiB limit for pictures, so the download succeeds only if that limit
  // is not applied to videos.
  const qint64 size = 100LL * 1024 * 1024;
  QByteArray clip(size, '\0');
  // Marks the start of each 4096-byte block with its number, which wraps after 256 blocks, or 1
  // MiB. Neighbouring blocks differ, so a lost or swapped piece shows up in the comparison.
  for (qint64 i = 0; i < size; i += 4096) clip[i] = char(i / 4096);
  // The lambda holds its own QByteArray, which shares the data, so the 100 MiB are not copied
  // here. The marks have to be written before this point.
  server.route("GET", QStringLiteral("/big/clip.mp4"),
               [clip](const devserver::HttpRequest&) { return HttpResponse::bytes(clip, "video/mp4"); });
  const QString id = videoOf(store->posts.first());
  server.script("GET", QStringLiteral("/api/videos/") + id + QStringLiteral("/download-url"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("downloadUrl"),
                                                       base + QStringLiteral("/big/clip.mp4?sig=a%2Bb")}}));
  QList<double> fractions;
  const QString path = wait(service(downloads.path())->download(id, true, [&](double f) { fractions.append(f); }));
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.size(), size);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both arrays.
  EXPECT_TRUE(saved.readAll() == clip);
  // One report at the end would also satisfy the last check, so several are asked for, and the
  // first must be below the whole.
  ASSERT_GT(fractions.size(), 2) << "progress while it arrives";
  EXPECT_LT(fractions.first(), 1.0);
  EXPECT_EQ(fractions.last(), 1.0);
  // The %2B has to reach the server still escaped. Turned into a bare plus on the way, it could be
  // read as a space and the signature would no longer match.
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/big/clip.mp4")).first().queryItem(QStringLiteral("sig")),
            QStringLiteral("a+b"));
}

// A picture answer above the cap stops with a clear error as soon as its
// size is known; an id that is not one plain path segment is never asked for.
TEST_F(MediaDownloadTest, PicturesAboveTheCapAndIdsThatAreNoPathSegmentAreRefused) {
  const QString id = QStringLiteral("0190-img-big");
  // The answer announces one byte more than the limit but breaks off after 1024 bytes. The error
  // about the size can then come only from the announced length, not from counting what arrived.
  server.script("GET", QStringLiteral("/api/images/") + id + QStringLiteral("/url"),
                ScriptedAnswer::response(HttpResponse::bytes(QByteArray(AuthorizedFetcher::kMaxPictureBytes + 1, 'x'),
                                                             "image/png"))
                    .cutAfter(1024));
  AuthorizedFetcher fetcher(base, [] { return std::optional<QString>(QStringLiteral("t")); });
  const AuthorizedFetcher::Result result = wait(fetcher.get(QUrl(imageUrl(base, id, std::nullopt))));
  EXPECT_EQ(result.error, QStringLiteral("the picture is larger than 64 MiB"));
  EXPECT_TRUE(result.body.isEmpty());

  QObject engine;
  AuthorizedImageProvider provider(*container, &engine);
  // Forgets the oversized picture's request, so that the log checked after the loop holds only
  // what the ids below cause.
  server.requestLog().clear();
  // Covers dots and slashes both plain and percent-encoded, since an id checked only in its
  // encoded form could turn into a path step once decoded.
  for (const QString& asked : {QStringLiteral("image/.."), QStringLiteral("image/%2E%2E"),
                               QStringLiteral("thumbnail/../jpg"), QStringLiteral("image/a%2Fb")}) {
    SCOPED_TRACE(asked.toStdString());
    std::unique_ptr<QQuickImageResponse> response = askFromLoaderThread(provider, asked);
    bool finished = false;
    QObject::connect(response.get(), &QQuickImageResponse::finished, response.get(), [&finished] { finished = true; },
                     Qt::DirectConnection);
    // A refused id must still be answered, with an error, or the loader would go on waiting for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 5000));
    EXPECT_FALSE(response->errorString().isEmpty());
  }
  // The message is evaluated only when the expectation fails, that is when the log has an entry,
  // so first() is not called on an empty list.
  EXPECT_TRUE(server.requestLog().all().isEmpty()) << server.requestLog().all().first().path.toStdString();
  // The percent sign is refused as such, along with separators, spaces and letters outside ASCII,
  // so no later decoding can change what the segment means.
  for (const char* bad : {"", ".", "..", "a/b", "a?b", "a%2e", "a b", "\xc3\xa9"}) {
    EXPECT_FALSE(core::isSafePathSegment(QString::fromUtf8(bad))) << bad;
  }
  EXPECT_TRUE(core::isSafePathSegment(QStringLiteral("0190a0b0-0000-7000-8000-000000000001")));
}

}  // namespace
}  // namespace quorvel::testing
