/*
 * Builds the English wording of the moderation pages from a report and cuts comment bodies and
 * footer markup into displayable text. The functions keep no state between calls apart from two
 * compiled patterns. The sentences about a closed report share one test for whether the signed-in
 * user closed it, so "You" and the thank-you sentence agree.
 */
#include "features/moderation/report_texts.h"

#include <QLocale>
#include <QRegularExpression>

namespace quorvel {

QString reportActivityText(const ReportModel& report) {
  QString prefix;
  if (report.status() == ReportStatus::accepted) prefix = QStringLiteral("Accepted: ");
  if (report.status() == ReportStatus::declined) prefix = QStringLiteral("Declined: ");
  // The report's type matters for posts alone, so that case leaves the switch and is settled by
  // the last return. An accepted new_post report on a post gives "Accepted: Created a post"; a
  // status other than accepted or declined adds no prefix.
  switch (report.reportableType()) {
    case ReportableType::message:
      return prefix + QStringLiteral("Reported a message");
    case ReportableType::profile:
      return prefix + QStringLiteral("Reported a profile");
    case ReportableType::comment:
      return prefix + QStringLiteral("Reported a comment");
    case ReportableType::post:
      break;
  }
  return prefix + (report.type() == ReportType::new_post ? QStringLiteral("Created a post")
                                                         : QStringLiteral("Reported a post"));
}

QString reportDateTimeText(const QDateTime& time) {
  // The locale is fixed so month names stay English whatever the device's language. At UTC+2,
  // 14:07 UTC on 5 March 2024 becomes "Mar 5, 2024 16:07".
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(time.toLocalTime(), QStringLiteral("MMM d, yyyy HH:mm"));
}

namespace {
QString reportPersonName(const std::optional<ConnectionModel>& person) { return person ? person->fullName() : QString(); }
// An empty `me` never matches, so without a signed-in user nobody is taken for "You".
bool reportClosedByMe(const ReportModel& report, const QString& me) {
  return report.closer() && !me.isEmpty() && report.closer()->id() == me;
}
}  // namespace

QString reportClosedSentence(const ReportModel& report, const QString& signedInUserId) {
  if (reportClosedByMe(report, signedInUserId)) {
    return QStringLiteral("Thanks again for responding to this report and for looking out for others.");
  }
  return QStringLiteral("Sorry but this report was closed by ") + reportPersonName(report.closer()) +
         QStringLiteral(" whilst you were looking at it.");
}

QString reportOutcomeText(const ReportModel& report, const QString& signedInUserId) {
  // Any status but accepted reads as "disagreed", so callers should pass a report that is already
  // closed.
  const bool accepted = report.status() == ReportStatus::accepted;
  const QString actor = reportClosedByMe(report, signedInUserId) ? QStringLiteral("You") : reportPersonName(report.closer());
  QString text = actor + QLatin1Char(' ') + (accepted ? QStringLiteral("agreed") : QStringLiteral("disagreed")) +
                 QStringLiteral(" with this report at ") +
                 (report.closedAt() ? reportDateTimeText(*report.closedAt()) : QString()) + QLatin1Char('.');
  const QString offender = reportPersonName(report.offender());
  if (accepted) {
    text += QStringLiteral("\n\n");
    // The message case comes before the new_post case and wins when both hold, because accepting a
    // reported message notifies nobody.
    if (report.reportableType() == ReportableType::message) {
      text += QStringLiteral(
          "No automatic messages or action has been taken by the system. Please make sure this report is manually "
          "followed up by support staff.");
    } else if (report.type() == ReportType::new_post) {
      text += offender + QStringLiteral(" was notified that their post was published.");
    } else {
      const QString word = report.reportableType() == ReportableType::comment   ? QStringLiteral("comment")
                           : report.reportableType() == ReportableType::profile ? QStringLiteral("profile")
                                                                                : QStringLiteral("post");
      text += offender + QStringLiteral(" has been notified that their ") + word +
              QStringLiteral(" has been removed. A thank you message has been sent to ") +
              reportPersonName(report.reporter()) + QLatin1Char('.');
    }
  } else if (report.type() == ReportType::new_post) {
    // A declined report gets a second paragraph only for a new post; otherwise the text ends after
    // the first sentence.
    text += QStringLiteral("\n\n") + offender + QStringLiteral(" was notified that their post was not published.");
  }
  return text;
}

QString reportCommentBody(const CommentModel& comment) {
  static const QRegularExpression mention(
      QStringLiteral("@([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})"));
  QString out;
  qsizetype at = 0;
  for (auto it = mention.globalMatch(comment.body()); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // Copies the text between the previous match and this one. "Hi @<id>!" gives "Hi ", then "@Ana
    // Diaz", and the return adds "!".
    out += comment.body().mid(at, match.capturedStart() - at);
    // An id that is not among the comment's mentions keeps its original text.
    QString replaced = match.captured(0);
    for (const MentionModel& person : comment.mentions()) {
      if (person.id() == match.captured(1)) {
        replaced = QLatin1Char('@') + person.fullName();
        break;
      }
    }
    out += replaced;
    at = match.capturedEnd();
  }
  return out + comment.body().mid(at);
}

QList<ReportFooterRun> reportFooterRuns(const QString& text) {
  // The lazy groups stop at the first closing bracket, so two links in one text stay two matches.
  static const QRegularExpression link(QStringLiteral("\\[(.*?)\\]\\((.*?)\\)"));
  QList<ReportFooterRun> runs;
  qsizetype at = 0;
  for (auto it = link.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // The test avoids an empty run when a link opens the text or directly follows another. "See
    // [rules](RulesLink)." gives "See ", the link "rules", then ".".
    if (match.capturedStart() > at) runs.append({.text = text.mid(at, match.capturedStart() - at), .target = std::nullopt});
    runs.append({.text = match.captured(1), .target = match.captured(2)});
    at = match.capturedEnd();
  }
  if (at < text.size()) runs.append({.text = text.mid(at), .target = std::nullopt});
  return runs;
}

}  // namespace quorvel
