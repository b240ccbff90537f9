#pragma once

#include "data/models/post_model.h"

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace quorvel {

// The placeholder initials of a channel: one word gives its first two
// characters, more words the first character of the first two words (an
// empty word gives nothing), upper-cased.
QString channelInitials(const QString& name);
// The initials shown for a grouped carousel's channel: empty for an empty
// name; two words (the second not empty) give both first letters; else the
// first word's first two letters, or its one letter.
QString initialsOf(const QString& name);

// The translation key of a post type's label; empty for the type post (and
// for a type text the client does not know).
QString postTypeLabelKey(const QString& typeString);

// How long a card must stay on screen to count as read: the trimmed body
// (cut to 400 characters while collapsed) at 250 words a minute, scaled by
// 0.4 and truncated, at least one second.
std::chrono::seconds readingTime(const QString& body, bool expanded);

// What a visibility report asks of a card's dwell timer: start one when more
// than 90 % of the smaller of card and viewport is visible, cancel it below
// 10 %, else nothing.
enum class DwellStep { none, start, cancel };
DwellStep dwellStep(double visibleHeight, double cardHeight, double viewportHeight);

// A badge count: nothing below 1, the number up to 9, "10+" from 10.
QString unseenBadge(qint64 count);

// What the views of a post show, computed once per post: header, body,
// media (images and videos, in attachment order), files, counts and flags.
// A post without owner shows a placeholder author; the signed-in user's own
// post shows no profile taps and no first-post chip.
QVariantMap postViewData(const PostModel& post, const std::optional<QString>& signedInUserId);

// What a post's search result shows beside postViewData: the owner's first
// name for the title, the two-letter initials of the owner's full name for
// a circle when there is no picture, and the thumbnail: {kind "image" with
// id and blurHash of the first image; else, when the first attachment is a
// video, kind "video" with the video's id and blurHash; else kind ""}.
QVariantMap postSearchCardData(const PostModel& post);

}  // namespace quorvel
