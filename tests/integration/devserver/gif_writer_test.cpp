// The local backend's animated previews are real GIFs: what it encodes
// decodes frame by frame to the same palette colours, and a video's "gif"
// thumbnail is served as such.

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/gif_writer.h"
#include "devserver/video_routes.h"
#include "integration/devserver/http_probe.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvel::devserver::encodeAnimatedGif;

namespace {

QList<QImage> readAll(const QByteArray& bytes, int* delay = nullptr) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  QList<QImage> frames;
  while (reader.canRead()) {
    const QImage frame = reader.read();
    if (frame.isNull()) break;
    if (delay) *delay = reader.nextImageDelay();
    frames.append(frame.convertToFormat(QImage::Format_RGB32));
  }
  EXPECT_TRUE(reader.supportsAnimation());
  EXPECT_EQ(reader.loopCount(), -1) << "loops for ever";
  return frames;
}

// Frames of fewer than 256 colours in all (so that nothing is rounded):
// flat areas, which compress into long codes, and noise, which fills the
// dictionary several times over and makes the encoder start it again.
TEST(GifWriter, FramesDecodeToThePixelsEncoded) {
  QList<QImage> frames;
  for (int f = 0; f < 3; ++f) {
    QImage frame(150, 100, QImage::Format_RGB32);
    frame.fill(qRgb(0, 51 * f, 255));
    QPainter painter(&frame);
    painter.fillRect(QRect(10 + 40 * f, 10, 30, 80), qRgb(255, 255, 0));
    painter.end();
    QRandomGenerator random(quint32(7 + f));
    for (int y = 60; y < 100; ++y) {
      for (int x = 0; x < 150; ++x) {
        frame.setPixel(x, y, qRgb(51 * random.bounded(6), 51 * random.bounded(6), 51 * random.bounded(6)));
      }
    }
    frames.append(frame);
  }
  int delay = 0;
  const QList<QImage> decoded = readAll(encodeAnimatedGif(frames, 150ms), &delay);
  ASSERT_EQ(decoded.size(), frames.size());
  EXPECT_EQ(delay, 150);
  for (int f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(decoded.at(f).size(), frames.at(f).size());
    int wrong = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 150; ++x) wrong += decoded.at(f).pixel(x, y) != frames.at(f).pixel(x, y);
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_TRUE(encodeAnimatedGif({}, 100ms).isEmpty());
}

// More colours than a palette holds: each pixel is drawn with a near one.
TEST(GifWriter, AFrameOfManyColoursKeepsThemClose) {
  QImage frame(600, 40, QImage::Format_RGB32);
  for (int x = 0; x < 600; ++x) {
    for (int y = 0; y < 40; ++y) frame.setPixel(x, y, qRgb(x * 255 / 599, 255 - x * 255 / 599, (x * 7) % 256));
  }
  const QList<QImage> decoded = readAll(encodeAnimatedGif({frame, frame}, 100ms));
  ASSERT_EQ(decoded.size(), 2);
  int worst = 0;
  for (int x = 0; x < 600; ++x) {
    const QRgb a = frame.pixel(x, 20);
    const QRgb b = decoded.at(1).pixel(x, 20);
    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
  }
  EXPECT_LE(worst, 16);
}

TEST(GifWriter, AVideosAnimatedThumbnailIsServedAsAGif) {
  quorvel::devserver::DevServer server;
  auto feed = std::make_shared<quorvel::devserver::FeedStore>(4);
  auto videos = std::make_shared<quorvel::devserver::VideoStore>(*feed, 3);
  quorvel::devserver::installVideoRoutes(server, videos, [](const quorvel::devserver::HttpRequest&) { return true; });
  ASSERT_TRUE(server.start());
  quorvel::devserver::test::HttpProbe probe(server.baseUrl());
  const QString videoId = videos->posts.first()
                              .value(QStringLiteral("videos")).toArray().first().toObject()
                              .value(QStringLiteral("id")).toString();

  // The address redirects to the picture (followed here).
  const QString address = QStringLiteral("/api/videos/") + videoId +
                          QStringLiteral("/thumbnail-url?type=%1&redirect=1&fit=clip&width=356&height=200");
  auto gif = probe.get(address.arg(QStringLiteral("gif")));
  ASSERT_EQ(gif.status, 200);
  EXPECT_EQ(gif.header("Content-Type"), "image/gif");
  const QList<QImage> frames = readAll(gif.body);
  ASSERT_GT(frames.size(), 1);
  EXPECT_EQ(frames.first().size(), QSize(356, 200));
  EXPECT_NE(frames.at(0), frames.at(1)) << "the frames differ";

  auto still = probe.get(address.arg(QStringLiteral("jpg")));
  ASSERT_EQ(still.status, 200);
  EXPECT_EQ(still.header("Content-Type"), "image/png");
}

}  // namespace
