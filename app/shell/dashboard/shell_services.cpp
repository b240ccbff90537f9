/*
 * Builds the shell's scope and effects and hands them to QML. The launcher is declared before the
 * scope and the scope before the effects, because each is passed to the next one's constructor;
 * destruction runs in reverse. Without an engine, only the context properties and the image
 * provider are left out.
 */
#include "shell/dashboard/shell_services.h"

#include "shell/dashboard/app_shell_effects.h"
#include "shell/dashboard/shell_scope.h"
#include "shell/dashboard/tab_route_observer.h"
#include "features/video/authorized_images.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace quorvel {

ShellServices::ShellServices(core::ProviderContainer& container, core::StackRouter& router, Localization& localization,
                             QQmlEngine* engine, DialogController* dialogs, SnackBarController* snackBars,
                             BottomSheetController* sheets)
    : scope_(std::make_unique<ShellScope>(container, router, localization, launcher_, ShellLinks::fromConfig(), dialogs,
                                          snackBars, sheets)),
      effects_(std::make_unique<AppShellEffects>(*scope_)) {
  router.addObserver(std::make_shared<TabRouteObserver>(container));
  if (engine) {
    engine->rootContext()->setContextProperty(QStringLiteral("shellScope"), scope_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("shellEffects"), effects_.get());
    if (!engine->imageProvider(QStringLiteral("authorized"))) installAuthorizedImages(engine, container);
  }
}

// Defaulted here, where the scope and effects are complete types, as unique_ptr needs to delete
// them.
ShellServices::~ShellServices() = default;

}  // namespace quorvel
