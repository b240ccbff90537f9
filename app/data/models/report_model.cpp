/*
 * Turns server reports into models and back, and builds the reasons a member can choose from.
 * fromJson keeps the type, the reportable type and the status as the texts received; the model's
 * accessors run those texts through the lookups here at each call, so an unknown text falls back
 * only when it is read and toJson still writes it unchanged. The reasons come from one table made
 * out of the enumeration, which reportReasonOf searches.
 */
#include "data/models/report_model.h"

#include "data/models/json_read.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(ReportReason)
QUORVEL_VALUE_DEFINE(ReportModel)

namespace {

// The match is by member name and the caller picks the fallback: through reportTypeOf, "spam"
// gives spam while "bogus" or an older spelling gives hate.
template <class E>
E reportEnumOf(const QString& name, E fallback) {
  return core::enumFromName<E>(name).value_or(fallback);
}

// Only the translation keys use keyName; the value sent to the server is name. For "spam" the keys
// are "15_2_spam_title" and "15_2_spam_description" and the value is "spam".
ReportReason reportReasonNamed(const char* name, const char* keyName) {
  const QString key = QStringLiteral("15_2_") + QLatin1String(keyName);
  return ReportReason{.titleKey = key + QStringLiteral("_title"),
                      .descriptionKey = key + QStringLiteral("_description"),
                      .value = QLatin1String(name)};
}

// An absent part becomes an explicit null, so its key stays in the written object.
QJsonValue reportOptionalJson(const auto& value) {
  if (!value) return QJsonValue::Null;
  return value->toJson();
}

}  // namespace

ReportType reportTypeOf(const QString& name) { return reportEnumOf(name, ReportType::hate); }
ReportableType reportableTypeOf(const QString& name) { return reportEnumOf(name, ReportableType::post); }
ReportStatus reportStatusOf(const QString& name) { return reportEnumOf(name, ReportStatus::open); }

const QList<std::pair<ReportType, ReportReason>>& reportReasons() {
  // Built on the first call and kept until the program ends, which is why a reference can be
  // returned.
  static const QList<std::pair<ReportType, ReportReason>> reasons = [] {
    QList<std::pair<ReportType, ReportReason>> list;
    // The loop stops at the position of new_post, so new_post must stay last in the enumeration: a
    // type declared after it would get no reason.
    for (int i = 0; i < int(ReportType::new_post); ++i) {
      const auto type = ReportType(i);
      const QByteArray name = core::enumValueName(type).toLatin1();
      // The self-harm reason's translation keys are spelled with a hyphen.
      const QByteArray keyName = type == ReportType::self_harm_or_suicide ? QByteArray("self-harm_or_suicide") : name;
      list.append({type, reportReasonNamed(name.constData(), keyName.constData())});
    }
    return list;
  }();
  return reasons;
}

// Returns a copy of the table's entry. A type outside the table, such as new_post, runs through
// the loop and gives none.
std::optional<ReportReason> reportReasonOf(ReportType type) {
  for (const auto& [each, reason] : reportReasons()) {
    if (each == type) return reason;
  }
  return std::nullopt;
}

// Nested objects are read before the plain fields, so with several bad values the error of a
// nested one is raised first.
ReportModel ReportModel::fromJson(const QJsonObject& json) {
  constexpr const char* where = "ReportModel";
  auto person = [&](const char* key) -> std::optional<ConnectionModel> {
    if (auto object = jsonread::optionalObject(json, key, where)) return ConnectionModel::fromJson(*object);
    return std::nullopt;
  };
  std::optional<ConnectionModel> reporter = person("reporter");
  std::optional<ConnectionModel> offender = person("offender");
  std::optional<ConnectionModel> closer = person("closer");
  std::optional<PostModel> post;
  if (auto object = jsonread::optionalObject(json, "post", where)) post = PostModel::fromJson(*object);
  std::optional<CommentModel> comment;
  if (auto object = jsonread::optionalObject(json, "comment", where)) comment = CommentModel::fromJson(*object);
  // No model reads the message; its object is carried as it is and toJson writes the same object
  // back.
  std::optional<QJsonObject> message = jsonread::optionalObject(json, "message", where);
  std::optional<ProfileModel> profile;
  if (auto object = jsonread::optionalObject(json, "profile", where)) profile = ProfileModel::fromJson(*object);

  const QString id = jsonread::requiredText(json, "id", where);
  const QString type = jsonread::text(json, "type", where);
  const QString reportableType = jsonread::text(json, "reportable_type", where);
  const QString status = jsonread::text(json, "status", where);
  const std::optional<QString> details = jsonread::optionalText(json, "details", where);
  // Called for its check alone: a missing "created_at" has to fail here, because the optional date
  // read next is dereferenced when the report is built.
  jsonread::requiredText(json, "created_at", where);
  const std::optional<QDateTime> createdAt = jsonread::optionalDateTime(json, "created_at", where);
  const std::optional<QDateTime> closedAt = jsonread::optionalDateTime(json, "closed_at", where);
  return ReportModel{.id = id,
                     .typeString = type,
                     .reportableTypeString = reportableType,
                     .statusString = status,
                     .details = details,
                     .createdAt = *createdAt,
                     .closedAt = closedAt,
                     .reporter = reporter,
                     .offender = offender,
                     .closer = closer,
                     .post = post,
                     .comment = comment,
                     .message = message,
                     .profile = profile};
}

// Writes the keys that fromJson reads, with dates as ISO 8601 text including milliseconds.
QJsonObject ReportModel::toJson() const {
  return QJsonObject{
      {QStringLiteral("id"), id()},
      {QStringLiteral("type"), typeString()},
      {QStringLiteral("reportable_type"), reportableTypeString()},
      {QStringLiteral("status"), statusString()},
      {QStringLiteral("details"), details() ? QJsonValue(*details()) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("created_at"), createdAt().toString(Qt::ISODateWithMs)},
      {QStringLiteral("closed_at"),
       closedAt() ? QJsonValue(closedAt()->toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("reporter"), reportOptionalJson(reporter())},
      {QStringLiteral("offender"), reportOptionalJson(offender())},
      {QStringLiteral("closer"), reportOptionalJson(closer())},
      {QStringLiteral("post"), reportOptionalJson(post())},
      {QStringLiteral("comment"), reportOptionalJson(comment())},
      {QStringLiteral("message"), message() ? QJsonValue(*message()) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("profile"), reportOptionalJson(profile())},
  };
}

}  // namespace quorvel
