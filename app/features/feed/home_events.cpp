/*
 * Turns each home page action into one analytics event with a fixed name, a description and, where
 * needed, parameters. The methods are plain functions that build the arguments and return the task
 * of the shared log helper, so they read the object and their reference arguments only before they
 * return. The service pointer is copied into that task, which can therefore outlive the HomeEvents
 * object.
 */
#include "features/feed/home_events.h"

#include "data/services/analytics_service.h"

#include <QJsonObject>

namespace quorvel {

namespace {
QJsonObject postIdParameter(const QString& postId) { return QJsonObject{{QStringLiteral("post_id"), postId}}; }

// Holds the service until the event has been handed over.
QCoro::Task<void> log(std::shared_ptr<AnalyticsService> analytics, QString event, QString description,
                      std::optional<QJsonObject> parameters = std::nullopt) {
  // The arguments are moved on because the coroutine owns its copies. Without parameters the
  // service receives none rather than an empty object.
  auto task = analytics->logEvent(std::move(event), std::move(description), std::move(parameters));
  co_await std::move(task);
}
}  // namespace

QCoro::Task<void> HomeEvents::shareButton() {
  return log(analytics_, QStringLiteral("SHARE_BUTTON"), QStringLiteral("pressed the \"Share\" button"));
}

QCoro::Task<void> HomeEvents::refreshFeed() {
  return log(analytics_, QStringLiteral("HOME_REFRESH_FEED"), QStringLiteral("refreshed the home feed"));
}

// The tab is taken by reference because its event name is copied into the task before this
// returns. The count is sent as text, so 20 posts become "20".
QCoro::Task<void> HomeEvents::nextPage(const HomeFeedTab& tab, int count, QString firstPostId) {
  return log(analytics_, 
      tab.nextPageEvent, QStringLiteral("scrolled backwards"),
      QJsonObject{{QStringLiteral("count"), QString::number(count)}, {QStringLiteral("post_id"), firstPostId}});
}

// The flag only picks the event name and description; the post id is sent the same way in both
// cases. The other two chip events follow this pattern.
QCoro::Task<void> HomeEvents::chipClicked(bool firstPost, QString postId) {
  return firstPost ? log(analytics_, QStringLiteral("FIRST_POST_CHIP_CLICK"),
                                          QStringLiteral("clicked a chip on a first post"), postIdParameter(postId))
                   : log(analytics_, QStringLiteral("SECOND_POST_CHIP_CLICK"),
                                          QStringLiteral("clicked a chip on a second post"), postIdParameter(postId));
}

QCoro::Task<void> HomeEvents::chipViewPost(bool firstPost, QString postId) {
  return firstPost
             ? log(analytics_, QStringLiteral("FIRST_POST_CHIP_VIEW_POST"),
                                    QStringLiteral("viewed a first post from a chip"), postIdParameter(postId))
             : log(analytics_, QStringLiteral("SECOND_POST_CHIP_VIEW_POST"),
                                    QStringLiteral("viewed a second post from a chip"), postIdParameter(postId));
}

QCoro::Task<void> HomeEvents::chipClosed(bool firstPost, QString postId) {
  return firstPost ? log(analytics_, QStringLiteral("FIRST_POST_CHIP_CLOSE"),
                                          QStringLiteral("closed a chip on a first post"), postIdParameter(postId))
                   : log(analytics_, QStringLiteral("SECOND_POST_CHIP_CLOSE"),
                                          QStringLiteral("closed a chip on a second post"), postIdParameter(postId));
}

// Unlike the count of nextPage, the position goes out as a JSON number.
QCoro::Task<void> HomeEvents::groupedPostView(QString postId, int groupPosition) {
  return log(analytics_, 
      QStringLiteral("GROUPED_POST_VIEW"), QStringLiteral("viewed a post in a grouped carousel"),
      QJsonObject{{QStringLiteral("post_id"), postId}, {QStringLiteral("group_position"), groupPosition}});
}

}  // namespace quorvel
