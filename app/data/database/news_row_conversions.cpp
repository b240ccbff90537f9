/*
 * Converts news stories and topics between models, table rows and raw query results. A story's
 * topics and metrics are stored as compact JSON text, written by toNewsStoriesCompanion and read
 * back by decodeNewsTopics and decodeNewsMetrics on both reading paths. One path starts from typed
 * rows, the other steps a statement and builds models directly with a StoryReader. The second path
 * depends on the query selecting its columns in the order of StoryColumn, which newsStoryColumns
 * produces. Both paths avoid decoding repeated JSON text, one with hashes over the list, the other
 * by remembering the previous row.
 */
#include "data/database/news_row_conversions.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <cmath>

#include "core/db/database_error.h"
#include "core/db/value_codec.h"
#include "data/models/json_read.h"

namespace quorvel {

namespace {
// Empty text is not valid JSON and throws too. Valid JSON of the wrong kind passes: the callers'
// array() or object() then gives an empty container, so a metricsJson of "[]" reads as no metrics.
QJsonDocument parseStored(const QString& text, const char* column) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    throw core::JsonError(QStringLiteral("NewsStoriesTableData.%1: %2")
                              .arg(QString::fromLatin1(column), error.errorString()));
  }
  return document;
}
}  // namespace

NewsStoriesTableCompanion toNewsStoriesCompanion(const NewsStoryModel& story) {
  QJsonArray topics;
  for (const NewsTopicRefModel& topic : story.topics()) {
    // Only name and title are stored, and NewsTopicRefModel::fromJson gets exactly these two keys
    // back.
    topics.append(QJsonObject{{QStringLiteral("name"), topic.name()}, {QStringLiteral("title"), topic.title()}});
  }
  QJsonObject metrics;
  // The output, such as {"likes":12,"views":340}, is the form storedMetrics reads directly:
  // compact, with sorted names and whole numbers. Changing it keeps the data readable but sends it
  // through the slower general reader.
  for (auto it = story.metrics().cbegin(); it != story.metrics().cend(); ++it) metrics.insert(it.key(), it.value());
  return NewsStoriesTableCompanion{
      .id = story.id(),
      .headline = story.headline(),
      .summary = story.summary(),
      .region = story.region(),
      .regionIso = story.regionIso(),
      .regionUndisclosed = story.regionUndisclosed(),
      .postCreatedAt = story.postCreatedAt(),
      .postId = story.postId(),
      .channel = story.channel(),
      .coverImageUrl = story.coverImageUrl(),
      .coverObjectPosition = story.coverObjectPosition(),
      .coverFacesAltered = story.coverFacesAltered(),
      .coverBrightness = story.coverBrightness(),
      .topicsJson = QString::fromUtf8(QJsonDocument(topics).toJson(QJsonDocument::Compact)),
      .metricsJson = QString::fromUtf8(QJsonDocument(metrics).toJson(QJsonDocument::Compact)),
  };
}

namespace {

QList<NewsTopicRefModel> decodeNewsTopics(const QString& text) {
  QList<NewsTopicRefModel> topics;
  const QJsonDocument topicsDocument = parseStored(text, "topicsJson");
  for (const QJsonValue& entry : topicsDocument.array()) {
    if (entry.isObject()) topics.append(NewsTopicRefModel::fromJson(entry.toObject()));
  }
  return topics;
}

// The metrics as the store writes them (a compact object of names without
// escapes, each with a whole number of at most 18 digits, names in order),
// read without building a JSON document: nearly every story holds metrics of
// its own. Anything else gives none, and the general reader reads it.
std::optional<QMap<QString, qint64>> storedMetrics(QStringView text) {
  qsizetype at = 0;
  // Consumes one expected character. On a mismatch or at the end of the text it leaves `at` in
  // place, so a failed take can be followed by a try for another character.
  const auto take = [&](char16_t c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  if (!take(u'{')) return std::nullopt;
  QMap<QString, qint64> metrics;
  if (take(u'}')) return at == text.size() ? std::optional(metrics) : std::nullopt;
  QStringView last;
  do {
    if (!take(u'"')) return std::nullopt;
    const qsizetype start = at;
    while (at < text.size() && text[at] != u'"') {
      // With an escape the raw characters would not be the name, and a bare control character is
      // not valid JSON; both are left to the general reader.
      if (text[at] == u'\\' || text[at].unicode() < 0x20) return std::nullopt;
      ++at;
    }
    const QStringView name = text.sliced(start, at - start);
    if (!take(u'"') || !take(u':')) return std::nullopt;
    // Names in strictly increasing order, as an object is written: no name twice.
    if (!metrics.isEmpty() && !(last < name)) return std::nullopt;
    const bool negative = take(u'-');
    const qsizetype digitsStart = at;
    qint64 value = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
      value = value * 10 + (text[at].unicode() - u'0');
      ++at;
    }
    const qsizetype digits = at - digitsStart;
    // A lone 0 is accepted but 007 is not, since JSON allows no leading zeros. A missing number,
    // as in {"a":"x"}, gives zero digits and is refused.
    if (digits == 0 || digits > 18 || (digits > 1 && text[digitsStart] == u'0')) return std::nullopt;
    metrics.insert(name.toString(), negative ? -value : value);
    // A view into `text`, not a copy; it stays valid because `text` outlives the loop.
    last = name;
  } while (take(u','));
  // For {"a":1.5} the digits stop at the point, neither a comma nor a brace follows, and the
  // general reader takes over. Trailing characters, even a space, do the same.
  if (!take(u'}') || at != text.size()) return std::nullopt;
  return metrics;
}

// The fast reader only ever declines, so errors are raised here alone. The general path truncates
// toward zero, 3.9 to 3 and -3.9 to -3, and goes through a double, which holds whole numbers
// exactly only up to 2^53; the fast path keeps all of its 18 digits.
QMap<QString, qint64> decodeNewsMetrics(const QString& text) {
  if (auto stored = storedMetrics(text)) return *std::move(stored);
  QMap<QString, qint64> metrics;
  const QJsonObject metricsObject = parseStored(text, "metricsJson").object();
  for (auto it = metricsObject.begin(); it != metricsObject.end(); ++it) {
    if (!it.value().isDouble() || !std::isfinite(it.value().toDouble())) {
      throw core::JsonError(QStringLiteral("NewsStoriesTableData.metricsJson.%1: expected a number").arg(it.key()));
    }
    metrics.insert(it.key(), qint64(std::trunc(it.value().toDouble())));
  }
  return metrics;
}

// Takes the topics and metrics already decoded, so that a caller can hand the same containers to
// many models; Qt's implicit sharing makes those copies cheap.
NewsStoryModel newsStoryOfRow(const NewsStoriesTableData& row, const QList<NewsTopicRefModel>& topics,
                          const QMap<QString, qint64>& metrics) {
  return NewsStoryModel{
      .id = row.id,
      .headline = row.headline,
      .summary = row.summary,
      .region = row.region,
      .regionIso = row.regionIso,
      .regionUndisclosed = row.regionUndisclosed,
      .postCreatedAt = row.postCreatedAt,
      .postId = row.postId,
      .likeCount = row.likeCount,
      .prayerCount = row.prayerCount,
      .praiseCount = row.praiseCount,
      .isLiked = row.isLiked,
      .isPrayed = row.isPrayed,
      .isPraised = row.isPraised,
      .isViewed = row.isViewed,
      .channel = row.channel,
      .topics = topics,
      .coverImageUrl = row.coverImageUrl,
      .coverObjectPosition = row.coverObjectPosition,
      .coverFacesAltered = row.coverFacesAltered,
      .coverBrightness = row.coverBrightness,
      .metrics = metrics,
  };
}

}  // namespace

NewsStoryModel newsStoryModelFromRow(const NewsStoriesTableData& row) {
  return newsStoryOfRow(row, decodeNewsTopics(row.topicsJson), decodeNewsMetrics(row.metricsJson));
}

QList<NewsStoryModel> newsStoryModelsFromRows(const QList<NewsStoriesTableData>& rows) {
  // Stories of one list mostly share their topics and often their metrics:
  // each stored text is decoded once, its lists shared between the models.
  QHash<QString, QList<NewsTopicRefModel>> topicsByText;
  // Topics and metrics are keyed separately, as rows with equal topics may differ in metrics. For
  // 40 rows holding two distinct topic texts, decodeNewsTopics runs twice.
  QHash<QString, QMap<QString, qint64>> metricsByText;
  QList<NewsStoryModel> stories;
  stories.reserve(rows.size());
  for (const NewsStoriesTableData& row : rows) {
    auto topics = topicsByText.constFind(row.topicsJson);
    if (topics == topicsByText.constEnd()) topics = topicsByText.insert(row.topicsJson, decodeNewsTopics(row.topicsJson));
    auto metrics = metricsByText.constFind(row.metricsJson);
    if (metrics == metricsByText.constEnd()) {
      metrics = metricsByText.insert(row.metricsJson, decodeNewsMetrics(row.metricsJson));
    }
    // Both iterators are used before the next insert into their hash, which could rehash it and
    // invalidate them.
    stories.append(newsStoryOfRow(row, *topics, *metrics));
  }
  return stories;
}

namespace {

// The columns of a story's model in the order the reader below takes them.
enum StoryColumn {
  // Each value is both the index of a result column and the index of its name below:
  // kStoryLikeCount is 8, and entry 8 is "like_count". A new column must go at the same place in
  // both lists and be read in StoryReader.
  kStoryId,
  kStoryHeadline,
  kStorySummary,
  kStoryRegion,
  kStoryRegionIso,
  kStoryRegionUndisclosed,
  kStoryPostCreatedAt,
  kStoryPostId,
  kStoryLikeCount,
  kStoryPrayerCount,
  kStoryPraiseCount,
  kStoryIsLiked,
  kStoryIsPrayed,
  kStoryIsPraised,
  kStoryIsViewed,
  kStoryChannel,
  kStoryCoverImageUrl,
  kStoryCoverObjectPosition,
  kStoryCoverFacesAltered,
  kStoryCoverBrightness,
  kStoryTopics,
  kStoryMetrics,
  // Not a column but their number, so it has to stay last.
  kStoryColumns
};
// One name too many fails to compile, but one too few leaves a null pointer at the end without an
// error.
const char* const kStoryColumnNames[kStoryColumns] = {
    "id",           "headline",     "summary",         "region",          "region_iso",
    "region_undisclosed", "post_created_at", "post_id", "like_count",      "prayer_count",
    "praise_count", "is_liked",     "is_prayed",       "is_praised",      "is_viewed",
    "channel",      "cover_image_url", "cover_object_position", "cover_faces_altered", "cover_brightness",
    "topics_json",  "metrics_json"};

using core::db::ResultCursor;

// Being noreturn, it can end a switch case or guard a read without a return value after it.
[[noreturn]] void nullInRequiredColumn(int column) {
  throw core::db::DatabaseError(QStringLiteral("Null check operator used on a null value: news_stories.%1")
                                    .arg(QString::fromLatin1(kStoryColumnNames[column])));
}

// An integer unchanged, a real truncated toward zero, a text parsed.
qint64 integerAt(const ResultCursor& cursor, int column) {
  switch (cursor.type(column)) {
    case ResultCursor::Type::Integer:
      return cursor.integer(column);
    case ResultCursor::Type::Real:
      return qint64(cursor.real(column));
    case ResultCursor::Type::Null:
      nullInRequiredColumn(column);
    // Text such as "12" gives 12; text that is not wholly a number, or is out of the 64-bit range,
    // throws instead of becoming 0.
    default: {
      bool ok = false;
      const qint64 value = cursor.utf8(column).toLongLong(&ok);
      if (!ok) {
        throw core::db::DatabaseError(QStringLiteral("Column %1 does not hold an integer")
                                          .arg(QString::fromLatin1(kStoryColumnNames[column])));
      }
      return value;
    }
  }
}

// One column's texts, the text of the row before shared when it repeats,
// and what was decoded from it (a story's topic list, its metric map).
template <typename Decoded>
struct SharedColumn {
  ResultCursor::PreviousText previous;
  QString text;
  Decoded decoded;
  // Separates "nothing decoded yet" from a decoded value that happens to be empty.
  bool filled = false;

  template <typename Decode>
  const Decoded& read(const ResultCursor& cursor, int column, Decode decode) {
    if (cursor.isNull(column)) nullInRequiredColumn(column);
    QString current = cursor.text(column, previous);
    // Compares the string buffers, not their characters: the cursor hands back the previous row's
    // buffer when the text repeats. Keeping `text` alive stops its buffer from being reused for
    // other content. Empty text is decoded each time, without relying on sharing. Only the last
    // text is remembered, so rows A, B, A decode three times.
    if (!filled || !current.isSharedWith(text) || current.isEmpty()) {
      // Decoding comes first: if it throws, `text` and `decoded` still belong together.
      decoded = decode(current);
      text = std::move(current);
      filled = true;
    }
    return decoded;
  }
};

// Builds one model per row and carries texts and decoded JSON over to the next, so one reader must
// serve all the rows of a query in turn. A null in a column that the model requires throws a
// DatabaseError, while the optional ones become nullopt.
class StoryReader {
 public:
  NewsStoryModel read(const ResultCursor& cursor) {
    return NewsStoryModel{
        .id = requiredText(cursor, kStoryId),
        .headline = requiredText(cursor, kStoryHeadline, &texts_[0]),
        .summary = requiredText(cursor, kStorySummary, &texts_[1]),
        .region = optionalText(cursor, kStoryRegion, &texts_[2]),
        .regionIso = optionalText(cursor, kStoryRegionIso, &texts_[3]),
        .regionUndisclosed = integerAt(cursor, kStoryRegionUndisclosed) != 0,
        .postCreatedAt = cursor.isNull(kStoryPostCreatedAt)
                             ? std::nullopt
                             : std::optional(core::db::ValueCodec::dateTimeOf(integerAt(cursor, kStoryPostCreatedAt))),
        .postId = optionalText(cursor, kStoryPostId),
        .likeCount = integerAt(cursor, kStoryLikeCount),
        .prayerCount = integerAt(cursor, kStoryPrayerCount),
        .praiseCount = integerAt(cursor, kStoryPraiseCount),
        .isLiked = integerAt(cursor, kStoryIsLiked) != 0,
        .isPrayed = integerAt(cursor, kStoryIsPrayed) != 0,
        .isPraised = integerAt(cursor, kStoryIsPraised) != 0,
        .isViewed = integerAt(cursor, kStoryIsViewed) != 0,
        .channel = optionalText(cursor, kStoryChannel, &texts_[4]),
        .topics = topics_.read(cursor, kStoryTopics, &decodeNewsTopics),
        .coverImageUrl = optionalText(cursor, kStoryCoverImageUrl),
        .coverObjectPosition = optionalText(cursor, kStoryCoverObjectPosition, &texts_[5]),
        .coverFacesAltered = integerAt(cursor, kStoryCoverFacesAltered) != 0,
        .coverBrightness = cursor.isNull(kStoryCoverBrightness) ? std::nullopt
                                                                : std::optional(cursor.real(kStoryCoverBrightness)),
        .metrics = metrics_.read(cursor, kStoryMetrics, &decodeNewsMetrics),
    };
  }

 private:
  static QString text(const ResultCursor& cursor, int column, ResultCursor::PreviousText* previous) {
    return previous ? cursor.text(column, *previous) : cursor.text(column);
  }
  static QString requiredText(const ResultCursor& cursor, int column, ResultCursor::PreviousText* previous = nullptr) {
    if (cursor.isNull(column)) nullInRequiredColumn(column);
    return text(cursor, column, previous);
  }
  static std::optional<QString> optionalText(const ResultCursor& cursor, int column,
                                             ResultCursor::PreviousText* previous = nullptr) {
    if (cursor.isNull(column)) return std::nullopt;
    return text(cursor, column, previous);
  }

  // Each slot belongs to one column, in the order headline, summary, region, region ISO, channel,
  // cover position. Two columns on one slot would overwrite each other's previous text.
  ResultCursor::PreviousText texts_[6];
  SharedColumn<QList<NewsTopicRefModel>> topics_;
  SharedColumn<QMap<QString, qint64>> metrics_;
};

}  // namespace

// Builds the list from the same names the reader indexes, so a select made with it matches
// StoryColumn. With table "s" it starts "s.id, s.headline"; the table name goes in unquoted.
QString newsStoryColumns(const QString& table) {
  QStringList names;
  for (const char* name : kStoryColumnNames) {
    const QString column = QString::fromLatin1(name);
    names.append(table.isEmpty() ? column : table + u'.' + column);
  }
  return names.join(QStringLiteral(", "));
}

QList<NewsStoryModel> selectNewsStoryModels(core::db::SqliteConnection& connection, const QString& sql,
                                            const QVariantList& params) {
  QList<NewsStoryModel> stories;
  // Lives outside the callback, since a reader made for each row would have no previous text to
  // share.
  StoryReader reader;
  connection.query(sql, params, [&](const ResultCursor& cursor) { stories.append(reader.read(cursor)); });
  return stories;
}

// Unlike the story companion, this one also carries the count, the pinned flag and the position,
// so saving a topic writes all the fields that newsTopicModelFromRow reads back.
NewsTopicsTableCompanion toNewsTopicsCompanion(const NewsTopicModel& topic) {
  return NewsTopicsTableCompanion{.name = topic.name(),
                                  .title = topic.title(),
                                  .description = topic.description(),
                                  .pinned = topic.pinned(),
                                  .totalStories = topic.totalStories(),
                                  .latestPostAt = topic.latestPostAt(),
                                  .position = topic.position()};
}

NewsTopicModel newsTopicModelFromRow(const NewsTopicsTableData& row) {
  return NewsTopicModel{.name = row.name,
                        .title = row.title,
                        .description = row.description,
                        .pinned = row.pinned,
                        .totalStories = row.totalStories,
                        .latestPostAt = row.latestPostAt,
                        .position = row.position};
}

}  // namespace quorvel
