#pragma once

#include "core/value/value.h"
#include "data/models/comment_model.h"
#include "data/models/connection_model.h"
#include "data/models/post_model.h"
#include "data/models/profile_model.h"
#include "data/models/reportable_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace quorvel {

// Why a member reports something; `new_post` marks a post waiting for a
// moderator's approval and is never offered as a reason. Unknown names read
// as `hate`.
QUORVEL_ENUM(ReportType, sharing_personal_information, hate, harassment, violence, impersonation, sexualization,
             spam, prohibited_transaction, copyright_or_trademark_violation, self_harm_or_suicide, misinformation,
             disrespectful, irrelevant, new_post)

// Where a report stands; both closed states are final. Unknown names read as
// `open`.
QUORVEL_ENUM(ReportStatus, open, accepted, declined)

// The enumeration member named exactly by the text, else the fallback.
ReportType reportTypeOf(const QString& name);
ReportableType reportableTypeOf(const QString& name);
ReportStatus reportStatusOf(const QString& name);

// One reason a member can give: its title and explanation as translation
// keys, and the value sent as the report's `type`.
struct ReportReason final {
  core::Field<QString> titleKey;
  core::Field<QString> descriptionKey;
  core::Field<QString> value;

  QUORVEL_MODEL_DECL(ReportReason, titleKey, descriptionKey, value)
};

// The reasons in the enumeration's order, every type but `new_post`.
const QList<std::pair<ReportType, ReportReason>>& reportReasons();
// The reason of a type; none for `new_post`.
std::optional<ReportReason> reportReasonOf(ReportType type);

// One report as the server keeps it. The three kinds stay the texts the
// server sent, so that a newer server's values survive; the derived
// enumerations fall back as described above.
struct ReportModel final {
  core::Field<QString> id;
  core::Field<QString> typeString;
  core::Field<QString> reportableTypeString;
  core::Field<QString> statusString;
  core::Field<std::optional<QString>> details;
  core::Field<QDateTime> createdAt;
  core::Field<std::optional<QDateTime>> closedAt;
  core::Field<std::optional<ConnectionModel>> reporter;
  core::Field<std::optional<ConnectionModel>> offender;
  core::Field<std::optional<ConnectionModel>> closer;
  core::Field<std::optional<PostModel>> post;
  core::Field<std::optional<CommentModel>> comment;
  // A message of the older messenger, kept as the server sent it.
  core::Field<std::optional<QJsonObject>> message;
  core::Field<std::optional<ProfileModel>> profile;

  ReportType type() const { return reportTypeOf(typeString()); }
  ReportableType reportableType() const { return reportableTypeOf(reportableTypeString()); }
  ReportStatus status() const { return reportStatusOf(statusString()); }

  // Fails without a text `id` or `created_at`, on a date that is not ISO 8601
  // and on a nested value that is not an object.
  static ReportModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;

  QUORVEL_MODEL_DECL(ReportModel, id, typeString, reportableTypeString, statusString, details, createdAt, closedAt,
                     reporter, offender, closer, post, comment, message, profile)
};

}  // namespace quorvel
