#include "core/util/uuid7.h"

#include "core/async/fake_clock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;

const QDateTime kUuidStart(QDate(2025, 6, 1), QTime(8, 30, 15, 123), Qt::UTC);

class Uuid7Test : public ::testing::Test {
 protected:
  FakeClock clock{kUuidStart};
  ScopedClockOverride scope{clock};
  Uuid7Generator generator;
};

TEST_F(Uuid7Test, LayoutFollowsVersion7) {
  const QString id = generator.next();
  static const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();

  // The first 48 bits are the clock's Unix milliseconds.
  const QString hex = QString(id).remove('-');
  EXPECT_EQ(hex.left(12).toLongLong(nullptr, 16), kUuidStart.toMSecsSinceEpoch());
  EXPECT_EQ(uuid7Time(id), kUuidStart);
}

TEST_F(Uuid7Test, IdsSortAsTextInCreationOrder) {
  // Many in one millisecond, then across milliseconds, then with the clock
  // stepping back: the text order must always be the creation order.
  QStringList ids;
  for (int i = 0; i < 2000; ++i) ids << generator.next();
  for (int i = 0; i < 50; ++i) {
    clock.advance(1ms);
    ids << generator.next() << generator.next();
  }
  clock.setNow(kUuidStart.addSecs(-3600));
  for (int i = 0; i < 50; ++i) ids << generator.next();

  QStringList sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, ids);
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(Uuid7Test, RandomPartIsFreshInANewMillisecond) {
  const QString a = generator.next();
  clock.advance(1ms);
  const QString b = generator.next();
  // Same generator, new millisecond: the tails are unrelated draws, not a count.
  EXPECT_NE(a.mid(14), b.mid(14));
  EXPECT_EQ(uuid7Time(b), kUuidStart.addMSecs(1));
}

TEST_F(Uuid7Test, ProcessWideIdsUseTheCurrentClock) {
  const QString a = newId();
  const QString b = newId();
  EXPECT_LT(a, b);
  ASSERT_TRUE(uuid7Time(b).has_value());
}

TEST(Uuid7TimeTest, RejectsTextThatIsNoVersion7Id) {
  for (const QString& text : {QString(), QStringLiteral("not an id"), QUuid::createUuid().toString(QUuid::WithoutBraces),
                              QStringLiteral("01890a5d-ac96-7c4b-0f7e-8d1b6c5e2a3f")}) {
    EXPECT_FALSE(uuid7Time(text).has_value()) << text.toStdString();
  }
}

}  // namespace
}  // namespace quorvel::core
