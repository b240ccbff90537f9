// The toolkit's controls drawn in the application's style: stock, flat and
// highlighted buttons under the light and the dark theme, read back from the
// rendered window.

#include "core/storage/memory_secure_storage.h"
#include "env/device_providers.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/control_style.h"
#include "support/task_result.h"
#include "ui/kit/kit_scene.h"
#include "ui/kit/text_contrast.h"

#include <QQuickStyle>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// The theme of a container whose secure store holds `mode`.
struct StoredTheme {
  explicit StoredTheme(const QString& mode) {
    resultOf(storage->write("theme_mode", mode));
    auto s = storage;
    container = std::make_unique<core::ProviderContainer>(
        std::vector<std::shared_ptr<core::ProviderObserver>>{},
        std::vector<core::Override>{secureStorageProvider.overrideWith(
            [s](const core::Ref&) -> std::shared_ptr<core::SecureStorage> { return s; })});
    resultOf(container->future(appThemeModeProvider));
    theme = std::make_unique<AppTheme>(*container, true);
  }
  std::shared_ptr<core::MemorySecureStorage> storage = std::make_shared<core::MemorySecureStorage>();
  std::unique_ptr<core::ProviderContainer> container;
  std::unique_ptr<AppTheme> theme;
};

// Buttons of every kind on the page background, drawn with `theme`.
const QByteArray kButtons = R"(
Rectangle {
    color: appTheme.pageBackground
    Binding { target: ControlStyle; property: "theme"; value: appTheme }
    Column {
        x: 20; y: 20; spacing: 16
        Button { objectName: "stock"; text: "Save changes" }
        Button { objectName: "flat"; text: "Cancel"; flat: true }
        Button { objectName: "highlighted"; text: "Continue"; highlighted: true }
        Button { objectName: "disabled"; text: "Save changes"; enabled: false }
        Button { objectName: "disabledFlat"; text: "Cancel"; flat: true; enabled: false }
    }
}
)";

class ControlStyleUiTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    theme = std::make_unique<StoredTheme>(QString::fromLatin1(GetParam()));
    ASSERT_EQ(theme->theme->dark(), QByteArray(GetParam()) == "dark");
    scene.context()->setContextProperty("appTheme", theme->theme.get());
    ASSERT_NE(scene.load(kButtons), nullptr);
  }
  void TearDown() override {
    // The style lets go of the theme before it goes.
    const int type = qmlTypeId("Quorvel", 1, 0, "ControlStyle");
    if (auto* style = scene.engine().singletonInstance<ControlStyle*>(type)) {
      style->setTheme(nullptr);
    }
  }

  // The contrast of a button's label against what is drawn behind it.
  TextContrast labelOf(const char* name) {
    QQuickItem* button = scene.find(name);
    if (!button) {
      ADD_FAILURE() << name;
      return {};
    }
    auto* label = button->property("contentItem").value<QQuickItem*>();
    const QRect box = label->mapRectToScene(QRectF(0, 0, label->width(), label->height())).toAlignedRect();
    return textContrast(scene.window().grabWindow(), box);
  }
  QRgb colourOf(QColor color) { return color.rgb() | 0xFF000000u; }

  std::unique_ptr<StoredTheme> theme;
  KitScene scene{{400, 400}};
};

TEST_P(ControlStyleUiTest, ButtonsAreTheApplicationsOwnWithReadableLabels) {
  EXPECT_EQ(QQuickStyle::name(), "QuorvelStyle");
  const ThemeColors& colors = theme->theme->colors();
  const QRgb page = colourOf(colors.pageBackground);

  struct Case {
    const char* name;
    QRgb background;  // the fill the label is read against
  };
  const Case cases[] = {
      {"stock", colourOf(colors.secondaryContainer)},
      {"flat", page},
      {"highlighted", 0},  // the primary hue, deepened where the label needs it (below)
  };
  for (const Case& c : cases) {
    const TextContrast seen = labelOf(c.name);
    EXPECT_GE(seen.ratio, 4.5) << c.name << ": text " << std::hex << seen.text << " on " << seen.background;
    if (c.background) EXPECT_EQ(seen.background, c.background) << c.name << std::hex << " " << seen.background;
    // The style's own background, with its focus ring, stands behind the label.
    EXPECT_NE(KitScene::findIn<QQuickItem>(scene.find(c.name), "focusRing"), nullptr) << c.name;
  }

  // The highlighted button is filled with the primary colour's hue, set off
  // from the page and from the stock button.
  const TextContrast highlighted = labelOf("highlighted");
  EXPECT_NEAR(QColor(highlighted.background).hslHueF(), colors.primary.hslHueF(), 0.02);
  EXPECT_NE(highlighted.background, page);
  EXPECT_NE(highlighted.background, colourOf(colors.secondaryContainer));

  // Disabled buttons still show, dimmer than enabled ones.
  for (const auto& [disabled, enabled] : {std::pair{"disabled", "stock"}, std::pair{"disabledFlat", "flat"}}) {
    const TextContrast off = labelOf(disabled);
    EXPECT_GT(off.ratio, 1.5) << disabled;
    EXPECT_LT(off.ratio, labelOf(enabled).ratio) << disabled;
  }
  const TextContrast disabledStock = labelOf("disabled");
  EXPECT_NE(disabledStock.background, page) << "the disabled fill is not seen";
}

TEST_P(ControlStyleUiTest, KeyboardFocusShowsARingAndAClickDoesNot) {
  QQuickItem* stock = scene.find("stock");
  QQuickItem* ring = KitScene::findIn<QQuickItem>(stock, "focusRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->isVisible());

  scene.click(stock);
  EXPECT_TRUE(stock->hasActiveFocus());
  EXPECT_FALSE(ring->isVisible()) << "a click shows no keyboard focus";

  // Tab moves the focus on to the flat button, which shows it.
  scene.key(Qt::Key_Tab);
  QQuickItem* flat = scene.find("flat");
  ASSERT_TRUE(flat->hasActiveFocus());
  EXPECT_TRUE(KitScene::findIn<QQuickItem>(flat, "focusRing")->isVisible());
  EXPECT_FALSE(ring->isVisible());
  // The ring stands out from the page above the button.
  const QRect above = flat->mapRectToScene(QRectF(0, -3, flat->width(), 3)).toAlignedRect();
  EXPECT_GE(textContrast(scene.window().grabWindow(), above).ratio, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Themes, ControlStyleUiTest, ::testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
