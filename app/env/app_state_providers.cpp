/*
 * Defines the shared state providers and the families that hold one state per key. Single values
 * go through the state helper and keyed ones through stateFamily, which can also run a hook as a
 * state is built. Both take the initial value and the lifetime options, so a definition shows what
 * a state starts from and whether it is kept alive. The refresh providers carry no data:
 * refreshHome invalidates one of them, and its watchers see a new token.
 */
#include "env/app_state_providers.h"

namespace quorvel {

namespace {
using core::ProviderOptions;
// Passed to the providers whose value must outlast their watchers; those without it use the
// default lifetime and can start again from their initial value.
constexpr ProviderOptions kKept{.keepAlive = true};

// S is deduced from the initial value where possible. A std::nullopt start needs S spelled out,
// since deduction would give std::nullopt_t instead of the optional.
template <class S>
State<S> state(const char* name, S initial, ProviderOptions options = {}) {
  return core::stateProvider<S>(QString::fromLatin1(name), std::move(initial), options);
}

// Builds a family whose members share one initial value, hook and set of options. The argument
// itself is ignored when a member is made; it serves only as the key, and the name n tells the
// members apart. The inner factory captures its values by copy because it runs long after this
// function has returned.
template <class Arg, class S>
StateFamily<Arg, S> stateFamily(const char* name, S initial,
                                std::function<void(const core::Ref&)> onBuild = {},
                                ProviderOptions options = {}) {
  return StateFamily<Arg, S>(
      QString::fromLatin1(name), [initial, onBuild, options](const QString& n, const Arg&) {
        class Holder final : public core::ValueNotifier<S> {
         public:
          Holder(S value, std::function<void(const core::Ref&)> hook)
              : core::ValueNotifier<S>(std::move(value)), hook_(std::move(hook)) {}
          // The hook runs before the base build, so it can set the lifetime through ref() before
          // the initial value is handed out. Families without a hook pass an empty std::function,
          // which would throw if called, hence the test.
          S build() override {
            if (hook_) hook_(this->ref());
            return core::ValueNotifier<S>::build();
          }

         private:
          std::function<void(const core::Ref&)> hook_;
        };
        return std::make_unique<core::StateProvider<S>>(
            n, [initial, onBuild] { return std::make_unique<Holder>(initial, onBuild); }, options);
      });
}

// Defined above the providers because globals in one source file are initialised from top to
// bottom, and the two video time families copy it.
const QDateTime kEpoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}  // namespace

std::shared_ptr<core::TimerHandle> VideoTimerNotifier::build() {
  // A running timer is cancelled when the provider is disposed.
  ref().onDispose([this] {
    // Disposal reads the state as it is at that moment, so the timer cancelled is the last one
    // given to set. A StateError means there is no timer to be had, and it is swallowed so that
    // disposal can carry on.
    try {
      if (const auto& timer = state()) timer->cancel();
    } catch (const core::StateError&) {
    }
  });
  // Starts without a timer; set supplies one later, which is why the disposal hook tests for null.
  return nullptr;
}

const State<std::optional<QString>> refreshedTokenProvider =
    state<std::optional<QString>>("refreshedTokenProvider", std::nullopt, {.sensitive = true});
const State<bool> trackSignInProvider = state("trackSignInProvider", false);
const State<bool> maintenanceProvider = state("maintenanceProvider", false, kKept);
// Starts at 0 by 0, which QSizeF reports as empty yet valid, unlike a default-constructed QSizeF.
const State<QSizeF> deviceSizeProvider = state("deviceSizeProvider", QSizeF(0, 0), kKept);
const State<std::optional<QString>> deviceLocaleProvider =
    state<std::optional<QString>>("deviceLocaleProvider", std::nullopt, kKept);
const State<std::optional<int>> tabReturnProvider =
    state<std::optional<int>>("tabReturnProvider", std::nullopt, kKept);
const State<bool> topBarVisibleProvider = state("topBarVisibleProvider", true, kKept);
const State<bool> optionalUpdateShownProvider = state("optionalUpdateShownProvider", false, kKept);
const State<bool> backdropVisibilityProvider = state("backdropVisibilityProvider", false);
const State<std::optional<QString>> primaryScrollControllerProvider =
    state<std::optional<QString>>("primaryScrollControllerProvider", std::nullopt);
const State<std::optional<QString>> signUpMethodProvider =
    state<std::optional<QString>>("signUpMethodProvider", std::nullopt, kKept);
const State<bool> notificationPermissionProvider = state("notificationPermissionProvider", false);
const State<int> joinRequestCountProvider = state("joinRequestCountProvider", 0);
const State<int> discoverResetProvider = state("discoverResetProvider", 0, kKept);
const State<std::optional<QString>> feedTopicProvider =
    state<std::optional<QString>>("feedTopicProvider", std::nullopt, kKept);
const State<std::optional<QString>> feedRegionProvider =
    state<std::optional<QString>>("feedRegionProvider", std::nullopt, kKept);
const State<std::optional<QDateTime>> regionSummariesRefreshProvider =
    state<std::optional<QDateTime>>("regionSummariesRefreshProvider", std::nullopt, kKept);
const RefreshKeyProvider homeRefreshProvider(QStringLiteral("homeRefreshProvider"));
const RefreshKeyProvider globalRefreshProvider(QStringLiteral("globalRefreshProvider"));
const RefreshKeyProvider channelRefreshProvider(QStringLiteral("channelRefreshProvider"));
const RefreshKeyProvider actionFabResetProvider(QStringLiteral("actionFabResetProvider"));
const State<QString> animatedCommentIdProvider = state("animatedCommentIdProvider", QString());
const State<QMap<int, QString>> rejectedVideoUploadsProvider =
    state("rejectedVideoUploadsProvider", QMap<int, QString>(), kKept);
const State<QStringList> postCreateOptionsProvider =
    state("postCreateOptionsProvider", QStringList(), kKept);
const State<QString> postCreateBodyProvider = state("postCreateBodyProvider", QString(), kKept);
const State<QString> postCreateFirstGroupProvider =
    state("postCreateFirstGroupProvider", QString(), kKept);
const State<QString> postCreateSecondGroupProvider =
    state("postCreateSecondGroupProvider", QString(), kKept);
const State<QString> postCreateChannelSearchQueryProvider =
    state("postCreateChannelSearchQueryProvider", QString(), kKept);

const StateFamily<QString, int> countProvider = stateFamily<QString, int>("countProvider", 0);
const StateFamily<QString, QString> postAttachmentIndexProvider =
    stateFamily<QString, QString>("postAttachmentIndexProvider", QString());
const StateFamily<QString, bool> videoIsPlayingProvider =
    stateFamily<QString, bool>("videoIsPlayingProvider", false);
const StateFamily<QString, bool> videoIsFinishedProvider =
    stateFamily<QString, bool>("videoIsFinishedProvider", false);
const StateFamily<QString, bool> videoReadyProvider = stateFamily<QString, bool>("videoReadyProvider", false);
const StateFamily<QString, bool> videoUserPausedProvider =
    stateFamily<QString, bool>("videoUserPausedProvider", false);
// The hook asks for an hour of keep-alive at each build, so the start time can survive a spell
// without watchers. videoStoppedAtProvider has no such hook.
const StateFamily<QString, QDateTime> videoStartedAtProvider = stateFamily<QString, QDateTime>(
    "videoStartedAtProvider", kEpoch,
    [](const core::Ref& ref) { ref.keepAliveFor(std::chrono::hours(1)); });
const StateFamily<QString, QDateTime> videoStoppedAtProvider =
    stateFamily<QString, QDateTime>("videoStoppedAtProvider", kEpoch);
const StateFamily<QString, qint64> videoPositionProvider =
    stateFamily<QString, qint64>("videoPositionProvider", 0);
const core::ProviderFamily<QString, core::NotifierProvider<VideoTimerNotifier>> videoTimerProvider =
    core::notifierProviderFamily<QString, VideoTimerNotifier>(QStringLiteral("videoTimerProvider"));
const StateFamily<std::optional<int>, std::optional<double>> postUploadProgressProvider =
    stateFamily<std::optional<int>, std::optional<double>>("postUploadProgressProvider", std::nullopt);
// The QString() start becomes an optional that holds an empty string, so has_value() is true
// before anything is set. The empty braces stand for "no hook" and are needed to reach the options
// parameter.
const StateFamily<QString, std::optional<QString>> channelPageProvider =
    stateFamily<QString, std::optional<QString>>("channelPageProvider", QString(), {}, kKept);
const StateFamily<QString, std::optional<QString>> missedPostsPageProvider =
    stateFamily<QString, std::optional<QString>>("missedPostsPageProvider", QString(), {}, kKept);

void refreshHome(core::ProviderContainer& container) { container.invalidate(homeRefreshProvider); }

}  // namespace quorvel
