#pragma once

#include "core/providers/providers.h"
#include "kit/url_launcher.h"
#include "env/version_info.h"

#include <QCoroTask>
#include <QDateTime>

#include <memory>
#include <optional>

namespace quorvel {

class SupportDao;
class ShellScope;
struct ShellLinks;

// Remembers in the `config` table when the optional update was last offered:
// the row `optionalUpdateLastShownAt` holds the local date and time in
// ISO-8601 text without a zone offset.
class OptionalUpdateLocalRepository {
 public:
  static inline const QString kLastShownKey = QStringLiteral("optionalUpdateLastShownAt");

  explicit OptionalUpdateLocalRepository(std::shared_ptr<SupportDao> dao) : dao_(std::move(dao)) {}

  // True when the offer was never stored, or at least 24 whole hours ago. A
  // stored value that is not a date and time counts as never stored (it is
  // logged, and replaced when the offer is stored next).
  QCoro::Task<bool> shouldShowOptionalUpdate();
  // Stores the current local time.
  QCoro::Task<void> saveOptionalUpdateShownAt();

  // The stored text read back as a local date and time; none when it is not one.
  static std::optional<QDateTime> parseShownAt(const QString& text);
  static QString formatShownAt(const QDateTime& time);

 private:
  std::shared_ptr<SupportDao> dao_;
};

extern const core::Provider<std::shared_ptr<OptionalUpdateLocalRepository>> optionalUpdateLocalRepositoryProvider;

// This build's number: the package's build number as a decimal number, 0 when
// it is not one.
int runningBuildNumber(const PackageInfo& info);

// Whether the versions call for an optional update of this build: a newest
// build above it, and no lowest accepted build above it.
bool optionalUpdateApplies(const VersionInfo& versions, int build);

// Offers the optional update when the API reports a newer build, only while
// the dashboard is the top route, at most once per run of a signed-in member
// and not within 24 hours of the last offer.
QCoro::Task<void> checkOptionalUpdate(ShellScope& scope);

// Waits until nothing lies above the dashboard, then stores the time and shows
// the dialog. False when it gave up (the dashboard left the top, the window
// went, or two minutes of attempts passed).
QCoro::Task<bool> showOptionalUpdateDialogWhenIdle(ShellScope& scope);

// The information dialog offering the update; does not wait for it to close.
void showOptionalUpdateDialog(ShellScope& scope);

// Opens the web site's download page for this platform when it can be opened.
void openDownloadPage(UrlLauncher& launcher, const ShellLinks& links);

}  // namespace quorvel
