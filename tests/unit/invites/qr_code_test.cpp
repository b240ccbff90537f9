// Invitation QR codes drawn by libqrencode and read back by ZXing.

#include "features/invites/qr_code.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

const QString kLink = QStringLiteral("https://www.quorvel.app/qr-download?code=QV000001");

TEST(QrCode, AnInvitationLinkReadsBackUnchangedFromTheDrawnCode) {
  for (const QString& text : {kLink, QStringLiteral("https://www.quorvel.app/qr-download?x=1&code=A%20B&y=2"),
                              QStringLiteral("Ünïcode ☺ text"), QStringLiteral("a")}) {
    SCOPED_TRACE(text.toStdString());
    const QImage image = qrCodeImage(text);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(240, 240));
    EXPECT_EQ(readQrCode(image), std::optional<QString>(text));
  }
}

TEST(QrCode, ModulesAreBlackOnTransparentInsideAQuietMarginOfTen) {
  const QImage image = qrCodeImage(kLink);
  for (int i = 0; i < 240; ++i) {
    for (const QPoint p : {QPoint(i, 9), QPoint(9, i), QPoint(i, 230), QPoint(230, i)}) {
      ASSERT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
    }
  }
  // The top-left finder pattern begins right inside the margin.
  EXPECT_EQ(image.pixel(10, 10), qRgba(0, 0, 0, 255));
  EXPECT_EQ(image.pixel(12, 12), qRgba(0, 0, 0, 255));
  // Between two dark modules of the finder's outer ring there is no gap.
  const QrMatrix matrix = encodeQrCode(kLink);
  const double module = 220.0 / matrix.width;
  for (int x = 10; x < int(10 + 7 * module) - 1; ++x) ASSERT_EQ(qAlpha(image.pixel(x, 11)), 255) << x;
}

TEST(QrCode, TheVersionGrowsWithTheTextAtLevelL) {
  // Level L: version 1 (21 modules) holds 17 bytes, version 2 (25) 32 bytes.
  EXPECT_EQ(encodeQrCode(QString(17, QLatin1Char('a'))).width, 21);
  EXPECT_EQ(encodeQrCode(QString(18, QLatin1Char('a'))).width, 25);
  EXPECT_EQ(encodeQrCode(QString(32, QLatin1Char('a'))).width, 25);
  EXPECT_GT(encodeQrCode(kLink).width, 21);
  // Beyond the largest version nothing is drawn.
  EXPECT_TRUE(encodeQrCode(QString(3000, QLatin1Char('a'))).empty());
  EXPECT_TRUE(qrCodeImage(QString(3000, QLatin1Char('a'))).isNull());
}

TEST(QrCode, APictureWithoutACodeReadsAsNone) {
  QImage blank(300, 300, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_EQ(readQrCode(blank), std::nullopt);
  EXPECT_EQ(readQrCode(QImage()), std::nullopt);
  // A code in a larger, darker frame, as a camera sees it, still reads.
  QImage frame(640, 480, QImage::Format_RGB32);
  frame.fill(QColor(60, 60, 60));
  QPainter painter(&frame);
  painter.fillRect(QRect(190, 110, 260, 260), Qt::white);
  painter.drawImage(200, 120, qrCodeImage(kLink));
  painter.end();
  EXPECT_EQ(readQrCode(frame), std::optional<QString>(kLink));
}

}  // namespace
}  // namespace quorvel
