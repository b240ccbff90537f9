/*
 * Lets a member into the compose flow only after the server agrees, then collects the two consent
 * answers. Attaching starts the question to the server; a refusal replaces the flow with another
 * page, and a failure leaves an error that retry() can clear by asking again. The answers live in
 * the draft, so the getters read them there and its change signal refreshes the page. Going on
 * stores them as options, and stored options are what make back() ask first.
 */
#include "features/compose/post_create_step1_state.h"

#include "core/async/unawaited.h"
#include "data/services/community_service.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

namespace {

// Taking the service by value keeps it alive in the coroutine's frame until the answer arrives.
QCoro::Task<bool> canCreate(std::shared_ptr<CommunityService> service) {
  auto ask = service->canCreatePost();
  co_return co_await std::move(ask);
}

}  // namespace

PostCreateStep1State::PostCreateStep1State(QObject* parent) : ComposePageState(parent) {}

QString PostCreateStep1State::sharing() const { return draft() ? draft()->firstGroup : QString(); }
QString PostCreateStep1State::images() const { return draft() ? draft()->secondGroup : QString(); }
bool PostCreateStep1State::imagesAsked() const {
  const QString answer = sharing();
  return answer == QLatin1String("SHARING_YES") || answer == QLatin1String("SHARING_YES_CHANGED");
}
bool PostCreateStep1State::consentComplete() const { return PostCreateDraft::consentComplete(sharing(), images()); }

void PostCreateStep1State::onAttached() {
  followDraft([this] { Q_EMIT answersChanged(); });
  Q_EMIT answersChanged();
  core::unawaited(askPermission(), QStringLiteral("Compose: "));
}

void PostCreateStep1State::setPermission(const QString& value) {
  if (permission_ == value) return;
  permission_ = value;
  Q_EMIT permissionChanged();
}

QCoro::Task<void> PostCreateStep1State::askPermission() {
  core::ProviderContainer* c = container();
  if (!c) co_return;
  std::shared_ptr<bool> alive = alive_;
  // The page may be closed while the server is asked; after the await, members are touched only
  // once `self` and mounted() have been checked.
  QPointer<PostCreateStep1State> self(this);
  // Shown again (back from step 2), the page keeps its answer while it asks again.
  if (permission_ != QLatin1String("allowed")) setPermission(QStringLiteral("loading"));
  bool allowed = false;
  try {
    auto ask = canCreate(c->read(communityServiceProvider));
    allowed = co_await std::move(ask);
  } catch (...) {
    if (self && mounted()) setPermission(QStringLiteral("error"));
    co_return;
  }
  if (!self || !mounted()) co_return;
  setPermission(allowed ? QStringLiteral("allowed") : QStringLiteral("refused"));
  if (!allowed) {
    // The whole flow gives way to the no-channel page.
    auto replace = router()->replace(NoChannelRoute());
    co_await std::move(replace);
  }
}

void PostCreateStep1State::retry() { core::unawaited(askPermission(), QStringLiteral("Compose: ")); }

void PostCreateStep1State::chooseSharing(const QString& answer) {
  if (draft()) draft()->chooseSharing(answer);
}

void PostCreateStep1State::chooseImages(const QString& answer) {
  if (draft()) draft()->chooseImages(answer);
}

void PostCreateStep1State::next() {
  if (!draft() || !consentComplete() || !router()) return;
  // Stored before step 2 opens. "SHARING_YES" with "IMAGES_YES" gives both as options,
  // "SHARING_NO" gives itself alone.
  draft()->setOptions(PostCreateDraft::buildConsentOptions(sharing(), images()));
  core::unawaited(router()->push(PostCreateStep2Route()), QStringLiteral("Compose: "));
}

void PostCreateStep1State::back() {
  // Answers taken to step 2 are asked about before they are dropped, also
  // while a page shown again is still asking the server.
  const bool guarded = permission_ != QLatin1String("refused") && draft() && !draft()->options.isEmpty();
  if (!guarded) {
    goBack();
    return;
  }
  confirmLeaveCompose();
}

}  // namespace quorvel
