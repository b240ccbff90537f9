// What a picked picture file must be before it is sent: a picture by its
// first bytes, whatever its name, and at most 50 MB.

#include "data/api/image_upload.h"
#include "support/task_result.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Heads that hold zero bytes are built with an explicit length, because QByteArray made from a
// bare C string stops at the first zero. The two RIFF heads share their first eight bytes and
// differ only from the ninth on, so RIFF alone must not count as a picture.
TEST(PictureTypeOf, TellsTheFourPictureTypesByTheirFirstBytes) {
  const struct {
    QByteArray head;
    const char* type;
  } cases[] = {
      {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), "image/jpeg"},
      {QByteArray("\x89PNG\r\n\x1A\n\x00\x00", 10), "image/png"},
      {QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), "image/webp"},
      {QByteArray("GIF89a\x01\x00"), "image/gif"},
      {QByteArray("GIF87a\x01\x00"), "image/gif"},
      {QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16), ""},  // a sound, not a picture
      {QByteArray("%PDF-1.7"), ""},
      {QByteArray("\x89PN"), ""},  // cut short
      {QByteArray(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pictureTypeOf(c.head), QByteArray(c.type)) << c.head.toHex().constData();
}

class PictureFileRead : public ::testing::Test {
 protected:
  // A size of -1 leaves the file as long as its head. Any other size stretches or cuts it with
  // resize, so a file at the limit needs no buffer of that size here.
  QString write(const QString& name, const QByteArray& head, qint64 size = -1) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    if (size >= 0) EXPECT_TRUE(file.resize(size));
    return path;
  }
  // Getting past the try block means the file was accepted. ADD_FAILURE then fails the test even
  // when the caller expects unreadable, the value returned.
  static PictureFileError::Reason refusal(const QString& path) {
    try {
      testing::resultOf(readPictureFile(path));
    } catch (const PictureFileError& error) {
      return error.reason();
    }
    ADD_FAILURE() << "accepted " << path.toStdString();
    return PictureFileError::Reason::unreadable;
  }
  QTemporaryDir dir;
  const QByteArray png{"\x89PNG\r\n\x1A\n", 8};
};

TEST_F(PictureFileRead, APictureOfExactlyTheLimitIsReadWithItsType) {
  // The .bin name shows that the type comes from the bytes.
  const QString path = write(QStringLiteral("limit.bin"), png, kMaxPictureBytes);
  const PictureFile read = testing::resultOf(readPictureFile(path));
  EXPECT_EQ(read.type, QByteArrayLiteral("image/png"));
  EXPECT_EQ(read.bytes.size(), kMaxPictureBytes);
  EXPECT_TRUE(read.bytes.startsWith(png));
}

TEST_F(PictureFileRead, ALargerFileANonPictureAndAMissingFileAreRefused) {
  EXPECT_EQ(refusal(write(QStringLiteral("big.png"), png, kMaxPictureBytes + 1)), PictureFileError::Reason::tooLarge);
  EXPECT_EQ(refusal(write(QStringLiteral("notes.png"), "bread, milk\n")), PictureFileError::Reason::notAPicture);
  // An empty file opens well, so it counts as no picture rather than as unreadable.
  EXPECT_EQ(refusal(write(QStringLiteral("empty.jpg"), {})), PictureFileError::Reason::notAPicture);
  EXPECT_EQ(refusal(dir.filePath(QStringLiteral("gone.png"))), PictureFileError::Reason::unreadable);
}

}  // namespace
}  // namespace quorvel
