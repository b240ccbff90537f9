// A conversation's bubbles as they are drawn: their texts stand out from the
// bubbles under either theme, and a message deleted while it is in view gives
// back the room its pictures took.

#include "conversations_fixture.h"

#include "env/navigation/args/messaging_thread_route_args.h"
#include "kit/theme/app_theme.h"
#include "ui/kit/text_contrast.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

class MessagingBubbleUiTest : public ConversationsFixture {
 protected:
  void TearDown() override {
    // The pages let go of the theme before it goes.
    if (QQuickItem* view = find(QStringLiteral("routerView"))) view->setProperty("theme", QVariant());
    settle();
    theme.reset();
    ConversationsFixture::TearDown();
  }

  template <class F>
  bool until(F&& condition) {
    return waitUntil([&] {
      advance(60ms);
      return condition();
    });
  }

  // Ada's conversation in a window drawn with the theme of `mode`, once its
  // messages are rows.
  void openAdasConversation(AppThemeMode mode) {
    resultOf(container->notifier(appThemeModeProvider).setThemeMode(mode));
    theme = std::make_unique<AppTheme>(*container, true);
    ASSERT_EQ(theme->dark(), mode == AppThemeMode::dark);
    showRouter(QSize(600, 900), true);
    find(QStringLiteral("routerView"))->setProperty("theme", QVariant::fromValue(theme.get()));
    push(QStringLiteral("MessagingInboxRoute"));
    wait(router->push(MessagingThreadRoute({.threadId = threadId(0)})));
    const QString newest = store->threads.at(0).messages.last();
    ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("messaging_row_") + newest)); }));
  }

  QString messageWithText(const QString& text) const {
    for (const QString& id : store->threads.at(0).messages) {
      if (store->messages.value(id).value(QStringLiteral("text_content")).toString() == text) return id;
    }
    return {};
  }

  // Every item of this name drawn wholly inside the window.
  QList<QQuickItem*> inView(const QString& objectName) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (item->objectName() == objectName && shown(item)) {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (box.top() >= 0 && box.bottom() <= window()->height() && box.left() >= 0 &&
            box.right() <= window()->width()) {
          found.append(item);
        }
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(window()->contentItem());
    return found;
  }

  std::unique_ptr<AppTheme> theme;
};

// The member's own bubbles and Ada's: every text in view against its bubble.
void expectTextsStandOut(const QList<QQuickItem*>& texts, const QImage& frame, bool dark) {
  ASSERT_GE(texts.size(), 2);
  for (QQuickItem* text : texts) {
    const QRect box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
    const TextContrast seen = textContrast(frame, box);
    EXPECT_GE(seen.ratio, 4.5) << text->property("plainText").toString().toStdString() << ": text " << std::hex
                               << seen.text << " on " << seen.background;
    // Under the dark theme no bubble is a light patch.
    if (dark) EXPECT_LT(luminance(seen.background), 0.2);
  }
}

TEST_F(MessagingBubbleUiTest, TheBubblesTextsStandOutUnderTheDarkTheme) {
  openAdasConversation(AppThemeMode::dark);
  // The rows above the newest are laid out once their pictures' sizes are known.
  ASSERT_TRUE(until([&] { return inView(QStringLiteral("messaging_bubble_text")).size() >= 2; }));
  settle();
  expectTextsStandOut(inView(QStringLiteral("messaging_bubble_text")), grabWindow(), true);
}

TEST_F(MessagingBubbleUiTest, TheBubblesTextsStandOutUnderTheLightTheme) {
  openAdasConversation(AppThemeMode::light);
  // The rows above the newest are laid out once their pictures' sizes are known.
  ASSERT_TRUE(until([&] { return inView(QStringLiteral("messaging_bubble_text")).size() >= 2; }));
  settle();
  expectTextsStandOut(inView(QStringLiteral("messaging_bubble_text")), grabWindow(), false);
}

TEST_F(MessagingBubbleUiTest, AMessageDeletedInViewGivesBackItsPicturesRoom) {
  openAdasConversation(AppThemeMode::light);
  const QString id = messageWithText(QStringLiteral("I will read it tonight."));
  ASSERT_FALSE(id.isEmpty());
  // The row above the newest is laid out once its picture's size is known.
  QQuickItem* row = nullptr;
  ASSERT_TRUE(until([&] {
    row = find(QStringLiteral("messaging_row_") + id);
    return shown(row) && row->height() > 200;
  })) << "the seeded picture shows";
  const qreal withPicture = row->height();

  wait(service()->deleteMessagingMessage(id));
  ASSERT_TRUE(until([&] {
    QQuickItem* deleted = qobject_cast<QQuickItem*>(findIn(row, QStringLiteral("messaging_bubble_deleted")));
    return shown(deleted);
  }));
  EXPECT_TRUE(until([&] { return row->height() < 100; })) << "was " << withPicture << ", now " << row->height();
}

}  // namespace
}  // namespace quorvel::testing
