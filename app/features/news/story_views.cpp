/*
 * Holds the stateless rules behind the story views, from reading a cover's position to choosing
 * labels, and one action, the reaction tap. The rules turn missing or unusable input into a
 * neutral result such as the centre or false. A tap goes from tapStoryReaction, which fetches the
 * news service, into the coroutine runTap, where any exception becomes a toast on the page.
 */
#include "features/news/story_views.h"

#include "core/async/unawaited.h"
#include "data/services/news_service.h"
#include "features/account/account_page_state.h"
#include "features/news/story_reaction_tap.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace quorvel {

// Maps 0..100 % to -1..1: "50% 50%" gives (0, 0) and "0% 100%" gives (-1, 1). Negative numbers
// don't match the pattern and give the centre.
QPointF coverAlignment(const std::optional<QString>& position) {
  if (!position) return QPointF(0, 0);
  static const QRegularExpression pattern(QStringLiteral("^([\\d.]+)%\\s+([\\d.]+)%$"));
  const QRegularExpressionMatch match = pattern.match(position->trimmed());
  if (!match.hasMatch()) return QPointF(0, 0);
  bool okX = false, okY = false;
  const double x = match.captured(1).toDouble(&okX);
  const double y = match.captured(2).toDouble(&okY);
  if (!okX || !okY) return QPointF(0, 0);
  return QPointF(x / 50 - 1, y / 50 - 1);
}

// Exactly 24 hours is no longer live, and neither is a story without a creation time.
bool isStoryLive(const NewsStoryModel& story, const QDateTime& now) {
  if (!story.postCreatedAt().has_value()) return false;
  return (story.postCreatedAt())->msecsTo(now) < qint64(24) * 3600 * 1000;
}

// The fixed list sets both order and selection: a metric it doesn't name is left out.
QList<std::pair<QString, qint64>> storyMetrics(const NewsStoryModel& story) {
  static const QStringList order = {QStringLiteral("new_believers"), QStringLiteral("people_trained"),
                                    QStringLiteral("bibles_distributed"), QStringLiteral("people_healed"),
                                    QStringLiteral("gospel_hearers")};
  QList<std::pair<QString, qint64>> out;
  for (const QString& name : order) {
    const auto found = story.metrics().constFind(name);
    if (found != story.metrics().constEnd() && *found > 0) out.append({name, *found});
  }
  return out;
}

// A translation that is empty or equal to its own key counts as missing, and the "_label" text is
// used instead.
QString metricLabel(const QString& name, qint64 count) {
  const QString prefix = QStringLiteral("supporter_feed_metric_") + name;
  if (count == 1) {
    const QString one = prefix + QStringLiteral("_one");
    const QString translated = AccountPageState::tr(one);
    if (!translated.isEmpty() && translated != one) return translated;
  }
  return AccountPageState::tr(prefix + QStringLiteral("_label"));
}

// Only the file name counts, without query, fragment or case: "/img/Placeholder-2.PNG?w=300"
// becomes "placeholder-2" and matches, while a folder called "placeholder" does not.
bool isPlaceholderCoverUrl(const QString& url) {
  QString path = url.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
  QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLower();
  const int dot = last.lastIndexOf(QLatin1Char('.'));
  // A name whose only dot comes first is kept whole, not cut to nothing.
  if (dot > 0) last.truncate(dot);
  return last.contains(QLatin1String("placeholder"));
}

bool hasRealCover(const NewsStoryModel& story) {
  const std::optional<QString>& url = story.coverImageUrl();
  return url && !url->isEmpty() && !isPlaceholderCoverUrl(*url);
}

bool isLoadableCoverUrl(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  return parsed.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
         !parsed.host().isEmpty();
}

// Encodes the linear brightness with the sRGB curve, then picks the black opacity that brings it
// down to 0.34. Brightness 1 encodes to 1 and gives 0.66; 0.5 encodes to about 0.735 and gives
// about 0.54; covers at or below 0.34 get none.
double coverScrimOpacity(const std::optional<double>& brightness) {
  const double b = std::clamp(brightness.value_or(1.0), 0.0, 1.0);
  const double e = b <= 0.0031308 ? 12.92 * b : 1.055 * std::pow(b, 1 / 2.4) - 0.055;
  return e > 0.34 ? 1 - 0.34 / e : 0;
}

namespace {
// Takes its arguments by value because it can run on after the caller's references are gone; the
// page may also close meanwhile, hence the check before the toast.
QCoro::Task<void> runTap(QPointer<AccountPageState> page, std::shared_ptr<NewsService> service, NewsStoryModel story,
                         NewsReactionType type, QString errorKey) {
  try {
    co_await runStoryReactionTap(std::move(service), std::move(story), type);
  } catch (...) {
    if (page && page->mounted()) page->toast(errorKey);
  }
}
}  // namespace

// Any kind other than "praise" is treated as a prayer. A page without a container or a story
// without a post id makes the tap do nothing.
void tapStoryReaction(AccountPageState& page, const NewsStoryModel& story, const QString& kind, const QString& errorKey) {
  core::ProviderContainer* c = page.container();
  if (!c || !story.postId().has_value()) return;
  const NewsReactionType type = kind == QLatin1String("praise") ? NewsReactionType::praise : NewsReactionType::prayer;
  core::unawaited(runTap(QPointer<AccountPageState>(&page), c->read(newsServiceProvider), story, type, errorKey),
                  QStringLiteral("Story reaction: "));
}

QString regionLabelKey(const QString& slug) {
  QString key = slug;
  key.replace(QLatin1Char('-'), QLatin1Char('_'));
  return QStringLiteral("supporter_region_") + key + QStringLiteral("_label");
}

}  // namespace quorvel
