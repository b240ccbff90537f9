#pragma once

#include "core/providers/provider_container.h"
#include "core/router/stack_router.h"
#include "kit/url_launcher.h"

#include <memory>

class QQmlEngine;

namespace quorvel {

class AppShellEffects;
class BottomSheetController;
class DialogController;
class SnackBarController;
class Localization;
class ShellScope;

// What the shell adds once the main database is open: the scope its pages
// reach (as the QML context property `shellScope`), the background effects
// (`shellEffects`) and the navigation observer on the router.
class ShellServices {
 public:
  ShellServices(core::ProviderContainer& container, core::StackRouter& router, Localization& localization,
                QQmlEngine* engine, DialogController* dialogs, SnackBarController* snackBars,
                BottomSheetController* sheets = nullptr);
  ~ShellServices();

  ShellScope& scope() const { return *scope_; }
  AppShellEffects& effects() const { return *effects_; }

 private:
  SystemUrlLauncher launcher_;
  std::unique_ptr<ShellScope> scope_;
  std::unique_ptr<AppShellEffects> effects_;
};

}  // namespace quorvel
