#pragma once

#include "core/providers/provider_base.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace quorvel {

class AppHost;

// What start-up does at the steps that touch the outside world; tests replace
// them. The defaults are the product's.
struct StartupSteps {
  QString assetsPath;
  std::function<void(const QString& envPath)> loadEnv;
  std::function<void()> startLocalization;
  std::function<void()> initMediaPlayback;
  std::vector<core::Override> overrides;
};

StartupSteps defaultStartupSteps(const QString& assetsPath);

// The start-up body: binds the toolkit, installs the stack-trace demangler,
// holds the first frame, loads `.env`, starts localisation and the media
// engine, then runs the root view. Completes when the root view is handed over.
QCoro::Task<void> bootstrapApp(AppHost& host, StartupSteps steps);

// Runs bootstrapApp inside the top-level guard. A start-up that cannot finish
// prints its error and hands the reason to onFailed (the engine then shows it
// in a plain window and exits with a non-zero code once that is closed).
void appMain(AppHost& host, StartupSteps steps, std::function<void(const QString& reason)> onFailed);

}  // namespace quorvel
