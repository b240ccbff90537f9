/*
 * Turns the image's status reports into a loaded flag and timed retries. Each failure starts a
 * one-shot timer; when it fires, the nonce rises and source() gives a new URL, whose load reports
 * back through imageStatus. A new address starts all of this over.
 */
#include "features/news/prayer_cover_state.h"

#include "core/async/clock.h"
#include "features/news/story_views.h"

#include <chrono>

namespace quorvel {

PrayerCoverState::PrayerCoverState(QObject* parent) : QObject(parent) {}

void PrayerCoverState::setCoverUrl(const QString& url) {
  if (url == coverUrl_) return;
  coverUrl_ = url;
  loaded_ = false;
  nonce_ = 0;
  retryCount_ = 0;
  // The old address's timer must not raise the nonce of the new one.
  retry_ = {};
  Q_EMIT coverUrlChanged();
  Q_EMIT loadedChanged();
  Q_EMIT retryCountChanged();
  Q_EMIT sourceChanged();
}

bool PrayerCoverState::real() const {
  return !coverUrl_.isEmpty() && !isPlaceholderCoverUrl(coverUrl_) && isLoadableCoverUrl(coverUrl_);
}

QUrl PrayerCoverState::source() const {
  if (!real()) return {};
  QUrl url(coverUrl_);
  if (nonce_ > 0) url.setFragment(QStringLiteral("retry-") + QString::number(nonce_));
  return url;
}

void PrayerCoverState::imageStatus(int status) {
  if (status == 1) markLoaded();
  else if (status == 3) markFailed();
}

void PrayerCoverState::markLoaded() {
  retry_ = {};
  if (loaded_) return;
  loaded_ = true;
  Q_EMIT loadedChanged();
}

void PrayerCoverState::markFailed() {
  // A fourth failure finds the count at 3 and starts no timer.
  if (loaded_ || retryCount_ >= kRetryLimit) return;
  ++retryCount_;
  Q_EMIT retryCountChanged();
  const auto delay = std::chrono::seconds(1 << retryCount_);
  retry_ = core::clock().singleShot(delay, [this] {
    if (loaded_) return;
    ++nonce_;
    Q_EMIT sourceChanged();
  });
}

}  // namespace quorvel
