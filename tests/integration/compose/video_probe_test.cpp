// The media engine's probe on real files: a clip's length and its still, a
// file that is no video, and an engine that cannot start.

#include "features/compose/media_engine_video_probe.h"
#include "kit/media_playback.h"
#include "support/task_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

const QString kClip = QStringLiteral(QUORVEL_SOURCE_DIR "/tools/devserver/clips/clip0.mp4");

TEST(MediaEngineVideoProbe, MeasuresAClipAndDrawsItsStillWithinTheBox) {
  MediaEngineVideoProbe probe;
  resultOf(probe.prepare());
  const std::optional<qint64> micros = resultOf(probe.durationMicros(kClip));
  ASSERT_TRUE(micros.has_value());
  EXPECT_GT(*micros, 500'000);
  EXPECT_LT(*micros, 120'000'000);

  QTemporaryDir folder;
  const QString still = folder.filePath(QStringLiteral("videoThumb_x/thumbnail.jpg"));
  ASSERT_TRUE(resultOf(probe.createThumbnail(kClip, still, 300, 300, 90)));
  QImageReader reader(still);
  EXPECT_TRUE(reader.format() == "jpeg" || reader.format() == "jpg") << reader.format().toStdString();
  const QImage picture = reader.read();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(std::max(picture.width(), picture.height()), 300) << picture.width() << "x" << picture.height();
  EXPECT_LE(std::min(picture.width(), picture.height()), 300);
  // Only the still is left behind.
  EXPECT_EQ(QDir(QFileInfo(still).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("thumbnail.jpg")});
}

TEST(MediaEngineVideoProbe, AFileThatIsNoVideoHasNoLengthAndNoStill) {
  QTemporaryDir folder;
  const QString text = folder.filePath(QStringLiteral("notes.mp4"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("these are notes, not a film\n");
  file.close();
  MediaEngineVideoProbe probe;
  for (const QString& path : {text, folder.filePath(QStringLiteral("missing.mp4"))}) {
    EXPECT_EQ(resultOf(probe.durationMicros(path)), std::nullopt) << path.toStdString();
    EXPECT_FALSE(resultOf(probe.createThumbnail(path, folder.filePath(QStringLiteral("still.jpg")), 300, 300, 90)));
  }
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("still.jpg"))));
}

TEST(MediaEngineVideoProbe, AnEngineThatCannotStartFailsItsPreparation) {
  if (mediaEngineStarted()) GTEST_SKIP() << "the engine of this process is already running";
  MediaEngineVideoProbe probe([] { startMediaEngine("libquorvel-absent-engine.so.9"); });
  EXPECT_THROW(resultOf(probe.prepare()), MediaEngineError);
  EXPECT_THROW(resultOf(probe.durationMicros(kClip)), MediaEngineError);
}

}  // namespace
}  // namespace quorvel::testing
