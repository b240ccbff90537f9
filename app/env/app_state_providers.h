/*
 * Declares the application-wide UI state as global providers, along with the two notifiers that
 * need more than a plain value. A provider object here is only a constant handle: the value lives
 * in a ProviderContainer, so containers do not share state. Single states are watched directly,
 * while a family is first given its key. The extern declarations matter because a const global
 * would otherwise be private to each source file, giving every includer its own provider.
 */
#pragma once

#include "core/async/clock.h"
#include "core/providers/providers.h"

#include <QDateTime>
#include <QMap>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvel {

// A refresh token: a fresh object on every build, compared by identity.
// Invalidating its provider yields a new token, and the screens watching it
// run their refresh again.
struct RefreshKey {
  // The text is the same for all tokens, so logged output cannot show whether a token changed;
  // only the pointer can.
  QString toString() const { return QStringLiteral("RefreshKey"); }
};
using RefreshToken = std::shared_ptr<const RefreshKey>;

class RefreshKeyNotifier final : public core::Notifier<RefreshToken> {
 public:
  // Allocates a new object each time. Comparing shared_ptr values compares addresses, so the new
  // token differs from the old one for as long as someone still holds the old one.
  RefreshToken build() override { return std::make_shared<const RefreshKey>(); }
};
using RefreshKeyProvider = core::NotifierProvider<RefreshKeyNotifier>;

// A timer owned by a provider: cancelled when the provider goes away.
class VideoTimerNotifier final : public core::Notifier<std::shared_ptr<core::TimerHandle>> {
 public:
  explicit VideoTimerNotifier(const QString& videoId) : videoId_(videoId) {}
  // Registers the cancelling of the timer and returns null, so readers must expect a null state
  // until set is called.
  std::shared_ptr<core::TimerHandle> build() override;
  // Makes the given timer the one that disposal cancels; a timer replaced here is no longer
  // reached by it.
  void set(std::shared_ptr<core::TimerHandle> timer) { setState(std::move(timer)); }
  const QString& videoId() const { return videoId_; }

 private:
  QString videoId_;
};

template <class S>
using State = core::StateProvider<S>;
// One independent StateProvider per Arg value: setting videoReadyProvider for one id leaves the
// other ids as they were.
template <class Arg, class S>
using StateFamily = core::ProviderFamily<Arg, core::StateProvider<S>>;

// Shell, sign-in and layout state.
extern const State<std::optional<QString>> refreshedTokenProvider;
extern const State<bool> trackSignInProvider;
extern const State<bool> maintenanceProvider;
extern const State<QSizeF> deviceSizeProvider;
extern const State<std::optional<QString>> deviceLocaleProvider;
// An empty optional means that no value is set, which keeps it apart from index 0.
extern const State<std::optional<int>> tabReturnProvider;
extern const State<bool> topBarVisibleProvider;
extern const State<bool> optionalUpdateShownProvider;
extern const State<bool> backdropVisibilityProvider;
extern const State<std::optional<QString>> primaryScrollControllerProvider;
extern const State<std::optional<QString>> signUpMethodProvider;
extern const State<bool> notificationPermissionProvider;
extern const State<int> joinRequestCountProvider;
extern const State<int> discoverResetProvider;
extern const State<std::optional<QString>> feedTopicProvider;
extern const State<std::optional<QString>> feedRegionProvider;
extern const State<std::optional<QDateTime>> regionSummariesRefreshProvider;
extern const RefreshKeyProvider homeRefreshProvider;
extern const RefreshKeyProvider globalRefreshProvider;
extern const RefreshKeyProvider channelRefreshProvider;
extern const RefreshKeyProvider actionFabResetProvider;
extern const State<QString> animatedCommentIdProvider;
extern const State<QMap<int, QString>> rejectedVideoUploadsProvider;
extern const State<QStringList> postCreateOptionsProvider;
extern const State<QString> postCreateBodyProvider;
extern const State<QString> postCreateFirstGroupProvider;
extern const State<QString> postCreateSecondGroupProvider;
extern const State<QString> postCreateChannelSearchQueryProvider;

// Families keyed by a text (a key, a post id, a video id or a channel id).
extern const StateFamily<QString, int> countProvider;
extern const StateFamily<QString, QString> postAttachmentIndexProvider;
extern const StateFamily<QString, bool> videoIsPlayingProvider;
extern const StateFamily<QString, bool> videoIsFinishedProvider;
extern const StateFamily<QString, bool> videoReadyProvider;
extern const StateFamily<QString, bool> videoUserPausedProvider;
// This and the stop time begin at the Unix epoch, a valid date, so isNull() does not tell that a
// time was never set; compare with the epoch instead.
extern const StateFamily<QString, QDateTime> videoStartedAtProvider;
extern const StateFamily<QString, QDateTime> videoStoppedAtProvider;
extern const StateFamily<QString, qint64> videoPositionProvider;  // milliseconds
extern const core::ProviderFamily<QString, core::NotifierProvider<VideoTimerNotifier>> videoTimerProvider;
// Key and value are both optional. A nullopt key is a key of its own, and a nullopt value means no
// progress is recorded, which differs from 0.0.
extern const StateFamily<std::optional<int>, std::optional<double>> postUploadProgressProvider;
extern const StateFamily<QString, std::optional<QString>> channelPageProvider;
extern const StateFamily<QString, std::optional<QString>> missedPostsPageProvider;

// Asks every screen watching the home feed to refresh.
void refreshHome(core::ProviderContainer& container);

}  // namespace quorvel
