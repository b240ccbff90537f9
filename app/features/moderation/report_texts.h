#pragma once

#include "data/models/comment_model.h"
#include "data/models/report_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// The texts of the moderation pages, built from a report alone.

// "Accepted: Reported a post", "Created a post", ...
QString reportActivityText(const ReportModel& report);
// How a closed report ended: who agreed or disagreed and when, then what
// followed. `signedInUserId` recognises the signed-in moderator as "You".
QString reportOutcomeText(const ReportModel& report, const QString& signedInUserId);
// The sentence under "Report closed".
QString reportClosedSentence(const ReportModel& report, const QString& signedInUserId);
// A comment's body with each "@" and lower-case UUID of one of its mentions
// replaced by "@" and that person's name.
QString reportCommentBody(const CommentModel& comment);
// "MMM d, y HH:mm" in local time.
QString reportDateTimeText(const QDateTime& time);

// One run of the guidelines footer: plain text, or a link's label and target.
struct ReportFooterRun {
  QString text;
  std::optional<QString> target;
};
// Splits "[label](target)" links out of a text.
QList<ReportFooterRun> reportFooterRuns(const QString& text);

}  // namespace quorvel
