#pragma once

#include "data/models/news_story_model.h"

#include <QDateTime>
#include <QPointF>
#include <QString>

#include <utility>

namespace quorvel {

// What the story cards, the story detail and the prayer cards share.

// A CSS-like "x% y%" as an alignment from -1 (left, top) to 1 (right,
// bottom); anything else is the centre. Values above 100 % are not clamped.
QPointF coverAlignment(const std::optional<QString>& position);
// Posted less than 24 hours before `now` (a time in the future counts).
bool isStoryLive(const NewsStoryModel& story, const QDateTime& now);
// The outcome metrics to show, in display order, with values above 0.
QList<std::pair<QString, qint64>> storyMetrics(const NewsStoryModel& story);
// The label of a metric after its value: the "_one" text for a count of 1
// when the language has one, else the "_label" text.
QString metricLabel(const QString& name, qint64 count);

// The picture of a prayer card is real when its address is present and its
// last path segment (without extension) does not say "placeholder".
bool isPlaceholderCoverUrl(const QString& url);
bool hasRealCover(const NewsStoryModel& story);
// Cover addresses come from the supporter API: only http and https addresses
// are ever requested.
bool isLoadableCoverUrl(const QString& url);
// The strength of the dark backing under a prayer card's text for a cover
// brightness (1 when unknown).
double coverScrimOpacity(const std::optional<double>& brightness);

class AccountPageState;
// A tap on a story's pray ("prayer") or praise ("praise") button from a
// page: the reaction is toggled through the news service; a failure shows
// the page's toast with `errorKey`.
void tapStoryReaction(AccountPageState& page, const NewsStoryModel& story, const QString& kind,
                      const QString& errorKey = QStringLiteral("20_0_news_reactions_error_helpText"));

// "supporter_region_" + the slug with "-" as "_" + "_label".
QString regionLabelKey(const QString& slug);

}  // namespace quorvel
