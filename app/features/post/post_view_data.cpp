/*
 * Turns posts into plain maps for the pages, and holds the small rules for initials, type labels,
 * reading time, visibility and the unseen badge. The functions only read their input and keep
 * nothing between calls but constant tables. postViewData describes a whole post and
 * postSearchCardData the extras of a search card, both building on the initials helpers. A missing
 * owner or channel gives empty values under the same top-level keys.
 */
#include "features/post/post_view_data.h"

#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace quorvel {

// Takes the first letters of the first two words, so "Grace Church Oslo" gives "GC"; a single word
// gives its first two letters, "Grace" becoming "GR". Splitting yields at least one part even for
// an empty name, which gives an empty result.
QString channelInitials(const QString& name) {
  const QStringList words = name.split(QLatin1Char(' '));
  if (words.size() == 1) return words.first().left(2).toUpper();
  return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

// A second word that is empty, as after a trailing space, falls back to the first word: "Anna "
// gives "AN", where channelInitials gives "A". The two are therefore not interchangeable.
QString initialsOf(const QString& name) {
  if (name.isEmpty()) return {};
  const QStringList words = name.split(QLatin1Char(' '));
  const QString& first = words.first();
  if (words.size() >= 2 && !words.at(1).isEmpty()) {
    return (first.left(1) + words.at(1).left(1)).toUpper();
  }
  return first.left(first.size() >= 2 ? 2 : 1).toUpper();
}

QString postTypeLabelKey(const QString& typeString) {
  static const QHash<QString, QString> keys{
      {QStringLiteral("prayer"), QStringLiteral("5_0_share_and_edit_posts_post_types_postType_prayer_label")},
      {QStringLiteral("praise"), QStringLiteral("5_0_share_and_edit_posts_post_types_postType_thanks_label")},
      {QStringLiteral("obedience"), QStringLiteral("5_0_share_and_edit_posts_post_types_postType_obedience_label")},
      {QStringLiteral("salvation"), QStringLiteral("5_0_share_and_edit_posts_post_types_postType_salvation_label")},
      {QStringLiteral("baptism"), QStringLiteral("5_0_share_and_edit_posts_post_types_postType_baptism_label")},
  };
  // A type outside the table gives an empty key.
  return keys.value(typeString);
}

// The time is words / 250 * 60 * 0.4, rounded down: 250 words give 24 seconds and 100 give 9 (from
// 9.6). A result below 1, as for an empty body, becomes 1. Text that is not expanded counts its
// first 400 characters alone.
std::chrono::seconds readingTime(const QString& body, bool expanded) {
  QString text = body.trimmed();
  if (!expanded && text.size() > 400) text = text.left(400);
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const qsizetype words = text.isEmpty() ? 0 : text.split(blanks).size();
  const auto seconds = static_cast<qint64>(std::trunc(double(words) / 250.0 * 60.0 * 0.4));
  return std::chrono::seconds(std::max<qint64>(1, seconds));
}

// Measuring against the smaller height lets a card taller than the viewport still reach the start.
// With a card of 1000 in a viewport of 600, h is 600: above 540 starts, below 60 cancels, and the
// wide gap between gives none, so small scrolls around one limit do not flip between start and
// cancel.
DwellStep dwellStep(double visibleHeight, double cardHeight, double viewportHeight) {
  const double h = std::min(cardHeight, viewportHeight);
  if (h <= 0) return DwellStep::none;
  if (visibleHeight > 0.9 * h) return DwellStep::start;
  if (visibleHeight < 0.1 * h) return DwellStep::cancel;
  return DwellStep::none;
}

// Counts from 1 to 9 show as they are, 10 and above as "10+", and zero or less gives an empty
// string.
QString unseenBadge(qint64 count) {
  if (count < 1) return {};
  if (count >= 10) return QStringLiteral("10+");
  return QString::number(count);
}

namespace {

QVariantMap imageData(const std::optional<ImageModel>& image) {
  if (!image) return {};
  return {{QStringLiteral("id"), image->id()}, {QStringLiteral("blurHash"), image->blurHash()}};
}

}  // namespace

QVariantMap postSearchCardData(const PostModel& post) {
  const core::SharedValue<ConnectionModel>& owner = post.owner();
  const QString fullName = owner ? owner->fullName() : QString();
  QVariantMap thumbnail{{QStringLiteral("kind"), QString()}};
  // An image wins even when a video is the first attachment, and a video is used only when it
  // comes first. Otherwise kind stays empty.
  if (!post.images().isEmpty()) {
    const ImageModel& image = post.images().first();
    thumbnail = {{QStringLiteral("kind"), QStringLiteral("image")},
                 {QStringLiteral("id"), image.id()},
                 {QStringLiteral("blurHash"), image.blurHash()}};
  } else if (!post.attachments().isEmpty() &&
             post.attachments().first().attachmentType() == QLatin1String("video")) {
    const QString videoId = post.attachments().first().attachmentId();
    QString blurHash;
    for (const VideoModel& video : post.videos()) {
      if (video.id() == videoId) blurHash = video.blurHash();
    }
    // Here id is the video's and attachmentId the attachment's own; the media items of
    // postViewData use these two names the other way round.
    thumbnail = {{QStringLiteral("kind"), QStringLiteral("video")},
                 {QStringLiteral("id"), videoId},
                 {QStringLiteral("attachmentId"), post.attachments().first().id()},
                 {QStringLiteral("blurHash"), blurHash}};
  }
  // Empty parts are skipped, so a leading space does not yield an empty first name.
  return {{QStringLiteral("firstName"), fullName.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty)},
          {QStringLiteral("ownerInitials"), fullName.isEmpty() ? QString() : channelInitials(fullName)},
          {QStringLiteral("thumbnail"), thumbnail}};
}

QVariantMap postViewData(const PostModel& post, const std::optional<QString>& signedInUserId) {
  QVariantMap data;
  data[QStringLiteral("id")] = post.id();
  data[QStringLiteral("type")] = post.typeString();
  data[QStringLiteral("typeLabelKey")] = postTypeLabelKey(post.typeString());
  data[QStringLiteral("body")] = post.body();
  data[QStringLiteral("createdAt")] = post.createdAt();
  data[QStringLiteral("pinned")] = post.pinnedAt().has_value();
  data[QStringLiteral("likeCount")] = post.likeCount();
  data[QStringLiteral("isLiked")] = post.isLiked();
  data[QStringLiteral("prayerCount")] = post.prayerCount();
  data[QStringLiteral("isPrayed")] = post.isPrayed();
  data[QStringLiteral("praiseCount")] = post.praiseCount();
  data[QStringLiteral("isPraised")] = post.isPraised();
  data[QStringLiteral("commentCount")] = post.commentCount();
  data[QStringLiteral("isViewed")] = post.isViewed();

  const core::SharedValue<ConnectionModel>& owner = post.owner();
  const QString ownerName = owner ? owner->fullName() : QString();
  // False without an owner or a signed-in user, so a signed-out reader can still get the chip
  // below.
  const bool own = owner && signedInUserId && owner->id() == *signedInUserId;
  data[QStringLiteral("hasOwner")] = owner.has_value();
  data[QStringLiteral("ownerId")] = owner ? owner->id() : QString();
  data[QStringLiteral("ownerName")] = ownerName;
  data[QStringLiteral("ownerPicture")] = owner ? imageData(owner->profilePicture()) : QVariantMap();
  data[QStringLiteral("isOwn")] = own;
  // The chip of another member's first or second post.
  QString chip;
  if (owner && !own) {
    if (post.isFirstPost()) {
      chip = QStringLiteral("first");
    } else if (post.isSecondPost()) {
      chip = QStringLiteral("second");
    }
  }
  data[QStringLiteral("chip")] = chip;

  const core::SharedValue<ChannelModel>& channel = post.channel();
  data[QStringLiteral("hasChannel")] = channel.has_value();
  data[QStringLiteral("channelId")] = channel ? channel->id() : QString();
  data[QStringLiteral("channelName")] = channel ? channel->name() : QString();
  data[QStringLiteral("channelCover")] = channel ? imageData(channel->coverImage()) : QVariantMap();
  // The header: the channel's picture and name, else the owner's.
  if (channel) {
    // A channel without an avatar shows its cover in the header instead.
    const std::optional<ImageModel>& picture = channel->avatarImage() ? channel->avatarImage() : channel->coverImage();
    data[QStringLiteral("title")] = channel->name();
    data[QStringLiteral("avatar")] = imageData(picture);
    data[QStringLiteral("initials")] = channelInitials(channel->name());
  } else {
    data[QStringLiteral("title")] = ownerName;
    data[QStringLiteral("avatar")] = owner ? imageData(owner->profilePicture()) : QVariantMap();
    data[QStringLiteral("initials")] = initialsOf(ownerName);
  }

  QVariantList media;
  int firstVideo = -1;
  for (const AttachmentModel& attachment : post.attachments()) {
    // Files are left out, so a position in media can differ from one in the attachments: for a
    // file followed by an image, the image is item 0.
    if (attachment.attachmentType() == QLatin1String("file")) continue;
    QVariantMap item{{QStringLiteral("id"), attachment.id()},
                     {QStringLiteral("type"), attachment.attachmentType()},
                     {QStringLiteral("attachmentId"), attachment.attachmentId()}};
    // An item gets found, blurHash and ratio only when the post carries an image or video with the
    // same id; without one it still takes its place in the list.
    if (attachment.attachmentType() == QLatin1String("image")) {
      for (const ImageModel& image : post.images()) {
        if (image.id() == attachment.attachmentId()) {
          item[QStringLiteral("blurHash")] = image.blurHash();
          item[QStringLiteral("ratio")] = image.ratio();
          item[QStringLiteral("found")] = true;
        }
      }
    } else if (attachment.attachmentType() == QLatin1String("video")) {
      if (firstVideo < 0) firstVideo = int(media.size());
      for (const VideoModel& video : post.videos()) {
        if (video.id() == attachment.attachmentId()) {
          item[QStringLiteral("blurHash")] = video.blurHash();
          item[QStringLiteral("ratio")] = video.ratio();
          item[QStringLiteral("found")] = true;
        }
      }
    }
    media.append(item);
  }
  data[QStringLiteral("media")] = media;

  QVariantList files;
  for (const FileModel& file : post.files()) {
    files.append(QVariantMap{{QStringLiteral("id"), file.id()},
                             {QStringLiteral("name"), file.name()},
                             {QStringLiteral("size"), file.size()}});
  }
  data[QStringLiteral("files")] = files;
  return data;
}

}  // namespace quorvel
