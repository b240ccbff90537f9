/*
 * Converts messaging models between JSON and C++ in two settings: payloads from the server, and
 * the compact JSON texts kept in database columns. Receipts and reply snapshots read from a column
 * go through the server readers, so a change to those also alters how stored rows are read.
 * Receipts first try a hand-written scanner and fall back to the general reader. Shape errors
 * found here throw core::JsonError, with the model or column name in front. Dates are turned into
 * UTC on the way in and on the way out.
 */
#include "data/database/messaging_json.h"

#include "core/util/iso_date_time.h"
#include "data/models/json_read.h"

#include <QJsonDocument>

namespace quorvel {

namespace {
namespace messaging_json_detail {
// Gives texts such as "MessagingThreadModel: countdown must be an integer". It never returns, so
// callers go on below it without an else.
[[noreturn]] void fail(const char* where, const QString& problem) {
  throw core::JsonError(QString::fromLatin1(where) + QStringLiteral(": ") + problem);
}

// Stricter than parseOptionalMessagingDate: a missing key, null or a number is an error here and
// not an absent date.
QDateTime requiredDate(const QJsonObject& json, const char* key, const char* where) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (!value.isString()) fail(where, QStringLiteral("%1 must be a date text").arg(QLatin1String(key)));
  const QDateTime date = core::parseIsoDateTime(value.toString());
  if (!date.isValid()) fail(where, QStringLiteral("%1 is not an ISO 8601 date").arg(QLatin1String(key)));
  // "2024-05-01T12:00:00+02:00" becomes 10:00 UTC, so dates sent with different offsets compare
  // and store alike.
  return date.toUTC();
}

// Empty text is a parse error as well, so the decoders of optional columns test for it before they
// call this. The message leaves out the column's content.
QJsonDocument parseColumn(const QString& text, const char* where) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) fail(where, QStringLiteral("malformed JSON text"));
  return document;
}

// Writes milliseconds and a Z, as in "2024-05-01T10:00:00.000Z". An absent date becomes an
// explicit null, so the key is still present in the object.
QJsonValue isoOrNull(const std::optional<QDateTime>& date) {
  return date ? QJsonValue(date->toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}
}  // namespace messaging_json_detail
}  // namespace

// Null, a missing key, a number and "" all count as no date. Text that is there but does not
// parse, such as "soon", throws.
std::optional<QDateTime> parseOptionalMessagingDate(const QJsonValue& value, const char* where) {
  if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
  const QDateTime date = core::parseIsoDateTime(value.toString());
  if (!date.isValid()) messaging_json_detail::fail(where, QStringLiteral("\"%1\" is not an ISO 8601 date").arg(value.toString()));
  return date.toUTC();
}

MessagingParticipantModel messagingParticipantFromJson(const QJsonObject& json) {
  constexpr const char* where = "MessagingParticipantModel";
  return MessagingParticipantModel{.id = jsonread::requiredText(json, "id", where),
                                   .userId = jsonread::requiredText(json, "user_id", where)};
}

// Also reads the elements of receipts_json for decodeMessagingReceipts. The rules of
// storedReceipts have to agree with this function, or the same row would read differently
// depending on the path taken.
MessagingReceiptModel messagingReceiptFromJson(const QJsonObject& json) {
  constexpr const char* where = "MessagingReceiptModel";
  return MessagingReceiptModel{
      .userId = jsonread::requiredText(json, "user_id", where),
      .receivedAt = parseOptionalMessagingDate(json.value(QLatin1String("received_at")), where),
      .readAt = parseOptionalMessagingDate(json.value(QLatin1String("read_at")), where)};
}

MessagingUserModel messagingUserFromJson(const QJsonObject& json) {
  constexpr const char* where = "MessagingUserModel";
  std::optional<ImageModel> picture;
  // Pictures from the server go through ImageModel::fromJson, but stored ones through
  // decodeMessagingPicture. A new image field needs both.
  if (const auto object = jsonread::optionalObject(json, "profile_picture", where)) {
    picture = ImageModel::fromJson(*object);
  }
  return MessagingUserModel{.id = jsonread::requiredText(json, "id", where),
                            .firstName = jsonread::text(json, "first_name", where),
                            .lastName = jsonread::text(json, "last_name", where),
                            .fullName = jsonread::text(json, "full_name", where),
                            .country = jsonread::text(json, "country", where),
                            .profilePicture = picture};
}

// The position is not part of the JSON: the caller passes the index in the list, which keeps the
// server's order. Whatever comes from the server counts as uploaded.
MessagingAttachmentModel messagingAttachmentFromJson(const QJsonObject& json, qint64 position) {
  constexpr const char* where = "MessagingAttachmentModel";
  // Missing and null give none; another type that is not a number throws.
  auto number = [&](const char* key) -> std::optional<qint64> {
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isDouble()) messaging_json_detail::fail(where, QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
    // A fraction is cut off, so 12.9 becomes 12, whereas the thread's countdown refuses one.
    return qint64(value.toDouble());
  };
  return MessagingAttachmentModel{
      .id = jsonread::requiredText(json, "id", where),
      .userId = jsonread::optionalText(json, "user_id", where),
      .fileName = jsonread::text(json, "file_name", where),
      .mimeType = jsonread::text(json, "mime_type", where),
      .size = number("size"),
      .width = number("width"),
      .height = number("height"),
      .hasThumbnail = jsonread::optionalBool(json, "has_thumbnail", where).value_or(false),
      .createdAt = parseOptionalMessagingDate(json.value(QLatin1String("created_at")), where),
      .position = position,
      .uploadState = MessagingUploadState::uploaded};
}

// Reads one message as the server sends it; decodeMessagingReplySnapshot also calls it with a
// nearly empty object. A field made mandatory here must be added there too.
MessagingMessageModel messagingMessageFromJson(const QJsonObject& json) {
  constexpr const char* where = "MessagingMessageModel";
  const std::optional<QDateTime> createdAt = parseOptionalMessagingDate(json.value(QLatin1String("created_at")), where);
  const std::optional<QDateTime> updatedAt = parseOptionalMessagingDate(json.value(QLatin1String("updated_at")), where);
  // The optional reader is used for both dates, so a missing or empty one is caught here. The
  // dereferences further down rely on this check.
  if (!createdAt || !updatedAt) messaging_json_detail::fail(where, QStringLiteral("created_at and updated_at must be dates"));

  // Keeps three cases apart: a missing key gives none, null gives an empty list, and an array
  // gives its elements. The model can thus tell "not sent" from "sent and empty".
  auto list = [&](const char* key) -> std::optional<QJsonArray> {
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined()) return std::nullopt;
    if (value.isNull()) return QJsonArray();
    if (!value.isArray()) messaging_json_detail::fail(where, QStringLiteral("%1 must be a list").arg(QLatin1String(key)));
    return value.toArray();
  };
  auto objectAt = [&](const QJsonValue& element, const char* key) {
    if (!element.isObject()) messaging_json_detail::fail(where, QStringLiteral("elements of %1 must be objects").arg(QLatin1String(key)));
    return element.toObject();
  };
  std::optional<QList<MessagingAttachmentModel>> attachments;
  if (const auto array = list("attachments")) {
    QList<MessagingAttachmentModel> read;
    for (qsizetype i = 0; i < array->size(); ++i) {
      // The index becomes the attachment's position.
      read.append(messagingAttachmentFromJson(objectAt(array->at(i), "attachments"), i));
    }
    attachments = read;
  }
  std::optional<QList<MessagingReceiptModel>> receipts;
  if (const auto array = list("receipts")) {
    QList<MessagingReceiptModel> read;
    for (const QJsonValue& element : *array) read.append(messagingReceiptFromJson(objectAt(element, "receipts")));
    receipts = read;
  }
  // The snapshot is read leniently: anything unexpected gives none.
  std::optional<MessagingReplySnapshot> snapshot;
  const QJsonValue snapshotValue = json.value(QLatin1String("reply_snapshot"));
  if (snapshotValue.isObject()) {
    const QJsonObject object = snapshotValue.toObject();
    const QJsonValue sender = object.value(QLatin1String("sender_id"));
    // The sender is the one field a snapshot cannot do without. With {"excerpt":"hi"} alone the
    // message is still read, but without a snapshot.
    if (sender.isString() && !sender.toString().isEmpty()) {
      const QJsonValue excerpt = object.value(QLatin1String("excerpt"));
      const QJsonValue kind = object.value(QLatin1String("kind"));
      // An excerpt that is not text becomes none, and a kind that is not text is passed on as none
      // with the text kind as fallback.
      snapshot = MessagingReplySnapshot{
          .senderId = sender.toString(),
          .excerpt = excerpt.isString() ? std::optional(excerpt.toString()) : std::nullopt,
          .kind = parseMessaging(kind.isString() ? std::optional(kind.toString()) : std::nullopt,
                                 MessagingReplyKind::text)};
    }
  }
  return MessagingMessageModel{
      .id = jsonread::requiredText(json, "id", where),
      .threadId = jsonread::requiredText(json, "thread_id", where),
      .senderId = jsonread::optionalText(json, "sender_id", where),
      .typeString = jsonread::text(json, "type", where, QStringLiteral("text")),
      .systemPayload = jsonread::optionalObject(json, "system_payload", where),
      .clientId = jsonread::optionalText(json, "client_id", where),
      .textContent = jsonread::optionalText(json, "text_content", where),
      .deletedAt = parseOptionalMessagingDate(json.value(QLatin1String("deleted_at")), where),
      .editedAt = parseOptionalMessagingDate(json.value(QLatin1String("edited_at")), where),
      .countdownStart = parseOptionalMessagingDate(json.value(QLatin1String("countdown_start")), where),
      .countdownEnd = parseOptionalMessagingDate(json.value(QLatin1String("countdown_end")), where),
      .createdAt = *createdAt,
      .updatedAt = *updatedAt,
      .receipts = receipts,
      .attachments = attachments,
      .replyToId = jsonread::optionalText(json, "reply_to_id", where),
      .replySnapshot = snapshot,
      .sendState = MessagingSendState::sent};
}

// Reads a thread together with its participants and latest message. An error in a nested object
// fails the whole thread, since nothing is caught here.
MessagingThreadModel messagingThreadFromJson(const QJsonObject& json) {
  constexpr const char* where = "MessagingThreadModel";
  std::optional<MessagingMessageModel> latest;
  if (const auto object = jsonread::optionalObject(json, "latest_message", where)) {
    latest = messagingMessageFromJson(*object);
  }
  const QDateTime createdAt = messaging_json_detail::requiredDate(json, "created_at", where);
  const QDateTime updatedAt = messaging_json_detail::requiredDate(json, "updated_at", where);
  QList<MessagingParticipantModel> participants;
  const QJsonValue participantsValue = json.value(QLatin1String("participants"));
  // Missing and null both give an empty list here, unlike the lists of a message.
  if (!participantsValue.isUndefined() && !participantsValue.isNull()) {
    if (!participantsValue.isArray()) messaging_json_detail::fail(where, QStringLiteral("participants must be a list"));
    for (const QJsonValue& element : participantsValue.toArray()) {
      if (!element.isObject()) messaging_json_detail::fail(where, QStringLiteral("participants must be objects"));
      participants.append(messagingParticipantFromJson(element.toObject()));
    }
  }
  const QJsonValue countdown = json.value(QLatin1String("countdown"));
  std::optional<qint64> seconds;
  if (!countdown.isUndefined() && !countdown.isNull()) {
    // Accepts whole numbers alone: 3600 survives the round trip through qint64, but 1.5 becomes 1,
    // differs and is refused.
    if (!countdown.isDouble() || countdown.toDouble() != double(qint64(countdown.toDouble()))) {
      messaging_json_detail::fail(where, QStringLiteral("countdown must be an integer"));
    }
    seconds = qint64(countdown.toDouble());
  }
  // The last activity is the creation time of the latest message, and updatedAt stands in when
  // there is none. A thread updated at 12:00 whose latest message is from 11:00 gets 11:00. The
  // hidden flag stays optional, so a missing one differs from false.
  return MessagingThreadModel{
      .id = jsonread::requiredText(json, "id", where),
      .typeString = jsonread::text(json, "type", where, QStringLiteral("group")),
      .clientId = jsonread::optionalText(json, "client_id", where),
      .name = jsonread::optionalText(json, "name", where),
      .countdown = seconds,
      .unreadCount = jsonread::integer(json, "unread_count", where, 0),
      .createdAt = createdAt,
      .updatedAt = updatedAt,
      .lastActivityAt = latest ? latest->createdAt() : updatedAt,
      .participants = participants,
      .latestMessage = latest,
      .hidden = jsonread::optionalBool(json, "hidden", where)};
}

// The expiry is mandatory, so a link without a readable end date throws; the variant falls back to
// "original".
MessagingAttachmentUrlModel messagingAttachmentUrlFromJson(const QJsonObject& json) {
  constexpr const char* where = "MessagingAttachmentUrlModel";
  return MessagingAttachmentUrlModel{.url = jsonread::requiredText(json, "url", where),
                                     .expiresAt = messaging_json_detail::requiredDate(json, "expires_at", where),
                                     .variant = jsonread::text(json, "variant", where, QStringLiteral("original"))};
}

// Users are keyed by the key in the map, not by their own id field. {"u1": {...}, "u2": null}
// gives one entry, since elements that are not objects are skipped. An object that
// messagingUserFromJson refuses throws and loses the whole map.
QHash<QString, MessagingUserModel> messagingUsersFromJsonMap(const QJsonValue& users) {
  QHash<QString, MessagingUserModel> map;
  if (!users.isObject()) return map;
  const QJsonObject object = users.toObject();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it.value().isObject()) continue;
    map.insert(it.key(), messagingUserFromJson(it.value().toObject()));
  }
  return map;
}

// QJsonObject keeps its keys sorted, so the text does not depend on the order of the inserts.
QString compactJson(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One receipt gives [{"read_at":null,"received_at":"2024-05-01T10:00:00.000Z","user_id":"u1"}],
// with the keys sorted. The compact form matters for speed: storedReceipts skips no whitespace, so
// spaced text would go through the general reader.
QString encodeMessagingReceipts(const QList<MessagingReceiptModel>& receipts) {
  QJsonArray array;
  for (const MessagingReceiptModel& receipt : receipts) {
    QJsonObject object;
    object.insert(QStringLiteral("user_id"), receipt.userId());
    object.insert(QStringLiteral("received_at"), messaging_json_detail::isoOrNull(receipt.receivedAt()));
    object.insert(QStringLiteral("read_at"), messaging_json_detail::isoOrNull(receipt.readAt()));
    array.append(object);
  }
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

namespace {
namespace messaging_json_detail {
// A JSON text without escapes at `at` ("..."); its characters, or none.
std::optional<QStringView> plainText(QStringView text, qsizetype& at) {
  if (at >= text.size() || text[at] != u'"') return std::nullopt;
  // Moves past the opening quote, so the start is the first character of the content.
  const qsizetype start = ++at;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at].unicode();
    // For "ab" at 0 the start is 1 and the closing quote is at 3: the slice has 3 - 1 = 2
    // characters and the position ends at 4, behind the quote.
    if (c == u'"') return text.sliced(start, at++ - start);
    // A backslash would need decoding, and JSON forbids raw control characters in a text. The
    // position stays where it stopped, which does no harm because the caller then gives up
    // entirely.
    if (c == u'\\' || c < 0x20) return std::nullopt;
  }
  return std::nullopt;
}

// The receipts as encodeMessagingReceipts stores them (a compact array of
// objects with the keys user_id, received_at and read_at, each a text without
// escapes or null), read without building a JSON document: every message row
// holds such a list. Anything else, and any value the general reader would
// refuse, gives none: that reader then reads the text (and reports it).
std::optional<QList<MessagingReceiptModel>> storedReceipts(QStringView text) {
  qsizetype at = 0;
  // Moves on only when the character matches, so a failed attempt can be followed by a test for
  // another one.
  const auto take = [&](char16_t c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  if (!take(u'[')) return std::nullopt;
  QList<MessagingReceiptModel> receipts;
  // The empty list "[]" is handled here, because the loop below expects at least one object.
  if (take(u']')) return at == text.size() ? std::optional(receipts) : std::nullopt;
  // After a comma another object has to follow, so a trailing comma as in [{...},] ends without a
  // result.
  do {
    if (!take(u'{')) return std::nullopt;
    std::optional<QStringView> userId;
    std::optional<QDateTime> dates[2];
    bool seen[3] = {false, false, false};
    do {
      const std::optional<QStringView> key = plainText(text, at);
      if (!key || !take(u':')) return std::nullopt;
      // Assigned in each branch that goes on: 0 is the user, 1 and 2 are the dates.
      int which;
      if (*key == u"user_id") {
        which = 0;
      } else if (*key == u"received_at") {
        which = 1;
      } else if (*key == u"read_at") {
        which = 2;
      } else {
        return std::nullopt;
      }
      // A repeated key is left to the general reader, so that the choice between the two values is
      // made in one place.
      if (seen[which]) return std::nullopt;
      seen[which] = true;
      std::optional<QStringView> value;
      // The four letters are skipped without a look at what follows; something like nullx then
      // fails at the next comma or brace.
      if (text.sliced(at).startsWith(u"null")) {
        at += 4;
      } else {
        value = plainText(text, at);
        if (!value) return std::nullopt;
      }
      // The user must be a text. For the dates, null and "" leave the entry empty, as
      // parseOptionalMessagingDate does.
      if (which == 0) {
        if (!value) return std::nullopt;
        userId = value;
      } else if (value && !value->isEmpty()) {
        const QDateTime date = core::parseIsoDateTime(*value);
        if (!date.isValid()) return std::nullopt;
        // received_at has number 1 and lands in dates[0]; read_at has number 2 and lands in
        // dates[1].
        dates[which - 1] = date.toUTC();
      }
    } while (take(u','));
    // Either date key may be missing, but not the user.
    if (!take(u'}') || !userId) return std::nullopt;
    // The view points into the column text, so the characters are copied into the model here.
    receipts.append(MessagingReceiptModel{.userId = userId->toString(), .receivedAt = dates[0], .readAt = dates[1]});
  } while (take(u','));
  // Anything behind the closing bracket makes the whole result void, even if all receipts were
  // read.
  if (!take(u']') || at != text.size()) return std::nullopt;
  return receipts;
}
}  // namespace messaging_json_detail
}  // namespace

// No text and empty text both mean no receipts, so the two cannot be told apart afterwards.
QList<MessagingReceiptModel> decodeMessagingReceipts(const std::optional<QString>& text) {
  QList<MessagingReceiptModel> receipts;
  if (!text || text->isEmpty()) return receipts;
  // The scanner returns none both for unusual and for broken text. The general reader below then
  // decides which it is, and throws for the broken one.
  if (auto stored = messaging_json_detail::storedReceipts(*text)) return *std::move(stored);
  const QJsonDocument document = messaging_json_detail::parseColumn(*text, "receipts_json");
  if (!document.isArray()) messaging_json_detail::fail("receipts_json", QStringLiteral("not a list"));
  for (const QJsonValue& element : document.array()) {
    if (!element.isObject()) messaging_json_detail::fail("receipts_json", QStringLiteral("an element is not an object"));
    receipts.append(messagingReceiptFromJson(element.toObject()));
  }
  return receipts;
}

// Counterpart of decodeMessagingReplySnapshot. A missing excerpt is written as null, which reads
// back as none.
std::optional<QString> encodeMessagingReplySnapshot(const std::optional<MessagingReplySnapshot>& snapshot) {
  if (!snapshot) return std::nullopt;
  QJsonObject object;
  object.insert(QStringLiteral("sender_id"), snapshot->senderId());
  object.insert(QStringLiteral("excerpt"),
                snapshot->excerpt() ? QJsonValue(*snapshot->excerpt()) : QJsonValue(QJsonValue::Null));
  object.insert(QStringLiteral("kind"), messagingName(snapshot->kind()));
  return compactJson(object);
}

// Text that is no JSON object throws, but an object without a usable sender_id gives none, because
// the lenient rules of messagingMessageFromJson apply.
std::optional<MessagingReplySnapshot> decodeMessagingReplySnapshot(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  const QJsonDocument document = messaging_json_detail::parseColumn(*text, "reply_snapshot_json");
  if (!document.isObject()) messaging_json_detail::fail("reply_snapshot_json", QStringLiteral("not an object"));
  // Read like the server's snapshot.
  const MessagingMessageModel carrier = messagingMessageFromJson(QJsonObject{
      {QStringLiteral("id"), QStringLiteral("-")},
      {QStringLiteral("thread_id"), QStringLiteral("-")},
      {QStringLiteral("created_at"), QStringLiteral("1970-01-01T00:00:00Z")},
      {QStringLiteral("updated_at"), QStringLiteral("1970-01-01T00:00:00Z")},
      {QStringLiteral("reply_snapshot"), document.object()}});
  // The snapshot is all that is used of the carrier; its ids and dates are there to satisfy the
  // mandatory fields.
  return carrier.replySnapshot();
}

std::optional<QString> encodeMessagingAttachmentSummaries(
    const std::optional<QList<MessagingAttachmentModel>>& attachments) {
  // None stays none, while an empty list becomes "[]", so the decoder can restore the difference.
  if (!attachments) return std::nullopt;
  QJsonArray array;
  for (const MessagingAttachmentModel& attachment : *attachments) {
    // Three fields per attachment are kept. Size, dimensions and dates are lost on the way through
    // this column.
    QJsonObject object;
    object.insert(QStringLiteral("id"), attachment.id());
    object.insert(QStringLiteral("mime_type"), attachment.mimeType());
    object.insert(QStringLiteral("file_name"), attachment.fileName());
    array.append(object);
  }
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The positions are numbered anew from the order in the array, since
// encodeMessagingAttachmentSummaries does not store them. A summary is therefore no substitute for
// a full attachment: it reports no thumbnail whatever the original had.
std::optional<QList<MessagingAttachmentModel>> decodeMessagingAttachmentSummaries(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  constexpr const char* where = "latest_message_attachments_json";
  const QJsonDocument document = messaging_json_detail::parseColumn(*text, where);
  if (!document.isArray()) messaging_json_detail::fail(where, QStringLiteral("not a list"));
  QList<MessagingAttachmentModel> attachments;
  const QJsonArray array = document.array();
  for (qsizetype i = 0; i < array.size(); ++i) {
    if (!array.at(i).isObject()) messaging_json_detail::fail(where, QStringLiteral("an element is not an object"));
    const QJsonObject object = array.at(i).toObject();
    attachments.append(MessagingAttachmentModel{.id = jsonread::requiredText(object, "id", where),
                                                .fileName = jsonread::text(object, "file_name", where),
                                                .mimeType = jsonread::text(object, "mime_type", where),
                                                .hasThumbnail = false,
                                                .position = i,
                                                .uploadState = MessagingUploadState::uploaded});
  }
  return attachments;
}

// The text must not be empty, as this makes no exception for it and throws. The name passed as
// where appears in the error.
QJsonObject decodeMessagingObjectColumn(const QString& text, const char* where) {
  const QJsonDocument document = messaging_json_detail::parseColumn(text, where);
  if (!document.isObject()) messaging_json_detail::fail(where, QStringLiteral("not an object"));
  return document.object();
}

// The keys that toJson writes have to match the ones decodeMessagingPicture reads by name.
QString encodeMessagingPicture(const ImageModel& picture) { return compactJson(picture.toJson()); }

std::optional<ImageModel> decodeMessagingPicture(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  constexpr const char* where = "profile_picture_json";
  const QJsonObject object = decodeMessagingObjectColumn(*text, where);
  if (!object.value(QLatin1String("ratio")).isDouble()) messaging_json_detail::fail(where, QStringLiteral("ratio must be a number"));
  return ImageModel{.id = jsonread::requiredText(object, "id", where),
                    .fileId = jsonread::requiredText(object, "file_id", where),
                    .blurHash = jsonread::requiredText(object, "blur_hash", where),
                    .ratio = object.value(QLatin1String("ratio")).toDouble(),
                    .createdAt = parseOptionalMessagingDate(object.value(QLatin1String("created_at")), where),
                    .updatedAt = parseOptionalMessagingDate(object.value(QLatin1String("updated_at")), where),
                    .postId = jsonread::optionalText(object, "post_id", where),
                    .channelId = jsonread::optionalText(object, "channel_id", where),
                    .memberId = jsonread::optionalText(object, "member_id", where),
                    .memberSuggestionId = jsonread::optionalText(object, "member_suggestion_id", where),
                    .profileId = jsonread::optionalText(object, "profile_id", where),
                    .connectionId = jsonread::optionalText(object, "connection_id", where),
                    .messageUserId = jsonread::optionalText(object, "message_user_id", where)};
}

}  // namespace quorvel
