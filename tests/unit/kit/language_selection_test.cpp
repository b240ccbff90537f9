// A language choice switches and stores the locale and sends its analytics
// event to the local backend over loopback.
#include "core/storage/memory_secure_storage.h"
#include "devserver/dev_server.h"
#include "devserver/http_request.h"
#include "devserver/http_response.h"
#include "env/app_config.h"
#include "kit/language_sheet_state.h"
#include "env/localization.h"
#include "env/device_providers.h"

#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(LanguageSelection, SwitchesStoresAndLogsTheEventWithItsLeadingBlank) {
  devserver::DevServer server;
  QList<QByteArray> bodies;
  server.route("POST", QStringLiteral("/api/analytics"), [&](const devserver::HttpRequest& request) {
    bodies.append(request.body);
    return devserver::HttpResponse::json(QJsonObject{});
  });
  ASSERT_TRUE(server.start());
  const QString base = server.baseUrl().toString();
  appEnv().loadFromString("BASE_URL=" + base + "\nMESSAGING_BASE_URL=\nMESSENGER_BASE_URL=" + base +
                          "\nSUPPORTER_BASE_URL=" + base + "\nMESSAGE_HUB=" + base + "/hub\n");
  auto storage = std::make_shared<core::MemorySecureStorage>();
  core::ProviderContainer container({}, {secureStorageProvider.overrideWith(
                                            [storage](const core::Ref&) -> std::shared_ptr<core::SecureStorage> {
                                              return storage;
                                            })});
  Localization localization;
  localization.setTranslationsDir(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
  LanguageSheetState languages(localization, LanguageSheetState::analyticsLogger(container));
  int closed = 0;
  QObject::connect(&languages, &LanguageSheetState::selected, [&] { ++closed; });

  languages.select("es-PE");
  EXPECT_EQ(localization.current(), "es-PE");
  EXPECT_EQ(QSettings().value("locale").toString(), "es_PE");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(localization.translator().tr(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")), "Cancelar");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bodies.isEmpty(); }, 5000));
  EXPECT_TRUE(bodies.first().contains("\" SELECT_LANGUAGE\"")) << bodies.first().toStdString();
  EXPECT_TRUE(bodies.first().contains("select a language"));
  appEnv().clear();
}
