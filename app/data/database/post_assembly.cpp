#include "data/database/post_assembly.h"

#include "core/db/model_reader.h"
#include "core/db/table_statements.h"
#include "data/database/channel_row_conversions.h"
#include "data/database/comment_conversions.h"
#include "data/database/post_conversions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace quorvel {

using core::db::OrderingTerm;
using core::db::SqlCondition;
using core::db::SqliteConnection;
using core::db::TableStatements;

namespace {

// The values as one JSON array of texts, bound as a single parameter and read
// back by json_each: a list of any length is one statement text and one bound
// value, not one placeholder and one value per element.
// Ids are printable ASCII without quotes or backslashes, which JSON writes as
// they are: such a list is quoted and joined here directly. Any other text
// goes through Qt's JSON writer, which escapes it.
QString jsonTextList(const QStringList& values) {
  qsizetype length = 2;
  for (const QString& value : values) {
    for (const QChar c : value) {
      const char16_t u = c.unicode();
      if (u < 0x20 || u > 0x7e || u == u'"' || u == u'\\') {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
      }
    }
    length += value.size() + 3;
  }
  QString json;
  json.reserve(length);
  json.append(u'[');
  for (const QString& value : values) {
    if (json.size() > 1) json.append(u',');
    json.append(u'"');
    json.append(value);
    json.append(u'"');
  }
  json.append(u']');
  return json;
}

// The join of a JSON list of values, bound as the one parameter, to the rows
// of `table` whose column is one of them ("... FROM json_each(?) AS ids CROSS
// JOIN t ON t.column = ids.value"): for each value in the list's order, its
// rows in storage order. The loop runs over the list and looks each value up
// in the column's index; the values are distinct, so no row comes twice.
QString joinedToList(const QString& table, const QString& column) {
  return QStringLiteral(" FROM json_each(?) AS ids CROSS JOIN ") + table + QStringLiteral(" ON ") + table +
         QLatin1Char('.') + SqlCondition::quoteIdentifier(column) + QStringLiteral(" = ids.value");
}

template <typename Row>
const QString& quotedTableName() {
  static const QString table = SqlCondition::quoteIdentifier(QString::fromUtf8(Row::tableSpec().name));
  return table;
}

// The rows whose column is one of the values, in the order of joinedToList.
template <typename Row>
QList<Row> rowsWhereIn(SqliteConnection& connection, const QString& column, const QStringList& values) {
  if (values.isEmpty()) return {};
  const QString& table = quotedTableName<Row>();
  return TableStatements::selectRows<Row>(
      connection, QStringLiteral("SELECT ") + table + QStringLiteral(".*") + joinedToList(table, column),
      {jsonTextList(values)});
}

// The media of each post of the list, as models: element i holds those of
// postIds[i], in storage order. json_each hands out the ids with their index
// as `key`, and the join reads all the rows of one id before the next: a
// post's rows are one run, gathered in a small list used again for every
// run, then moved into the post's list made at its size. Each row is read
// straight into its model.
// The post_id column is not decoded: each model takes the id text of the
// list, shared with the post's own.
template <typename Model, typename Row>
QList<QList<Model>> mediaOfPosts(SqliteConnection& connection, const QStringList& postIds,
                                 const QString& jsonPostIds) {
  static const QString sql = QStringLiteral("SELECT ids.key, ") + quotedTableName<Row>() + QStringLiteral(".*") +
                             joinedToList(quotedTableName<Row>(), QStringLiteral("post_id"));
  QList<QList<Model>> media(postIds.size());
  std::vector<Model> run;
  qsizetype runIndex = -1;
  const auto closeRun = [&] {
    if (runIndex < 0) return;
    QList<Model>& list = media[runIndex];
    list.reserve(qsizetype(run.size()));
    for (Model& model : run) list.append(std::move(model));
    run.clear();
  };
  std::optional<core::db::ModelReader<Model, Row>> reader;
  connection.query(sql, {jsonPostIds}, [&](const core::db::ResultCursor& cursor) {
    const qint64 index = cursor.integer(0);
    if (index < 0 || index >= postIds.size()) return;
    if (index != runIndex) {
      closeRun();
      runIndex = index;
    }
    if (!reader) reader.emplace(cursor, "post_id");
    Model& model = run.emplace_back(reader->read(cursor));
    model.postId = core::Field<typename std::remove_cvref_t<decltype(model.postId)>::value_type>(postIds[index]);
  });
  closeRun();
  return media;
}

QStringList distinctIds(const QSet<QString>& ids) { return QStringList(ids.cbegin(), ids.cend()); }

// Gives each post its media, channel and owner, in place.
void completePosts(SqliteConnection& connection, QList<PostModel>& models) {
  if (models.isEmpty()) return;
  // The distinct post ids in the order of the posts, and where each post
  // sits among them.
  QStringList postIds;
  postIds.reserve(models.size());
  std::vector<qsizetype> slotOfRow(models.size());
  QSet<QString> ownerIds;
  QSet<QString> channelIds;
  {
    QHash<QString, qsizetype> slots;  // the slot plus one; 0 for an id not yet seen
    slots.reserve(models.size());
    for (qsizetype i = 0; i < models.size(); ++i) {
      const PostModel& post = models.at(i);
      qsizetype& slot = slots[post.id()];
      if (slot == 0) {
        postIds.append(post.id());
        slot = postIds.size();
      }
      slotOfRow[std::size_t(i)] = slot - 1;
      if (post.ownerId()) ownerIds.insert(*post.ownerId());
      if (post.channelId()) channelIds.insert(*post.channelId());
    }
  }
  const QString postIdList = jsonTextList(postIds);

  // Step 1: the media of every post, one query per kind.
  const auto images = mediaOfPosts<ImageModel, ImagesTableData>(connection, postIds, postIdList);
  const auto videos = mediaOfPosts<VideoModel, VideosTableData>(connection, postIds, postIdList);
  const auto files = mediaOfPosts<FileModel, FilesTableData>(connection, postIds, postIdList);
  const auto attachments = mediaOfPosts<AttachmentModel, AttachmentsTableData>(connection, postIds, postIdList);

  // Steps 2 and 3: the channels and the owners, then all their pictures at
  // once; each channel and owner becomes a model once for the whole list.
  QSet<QString> pictureIds;
  const QList<ChannelsTableData> channelRows =
      rowsWhereIn<ChannelsTableData>(connection, QStringLiteral("id"), distinctIds(channelIds));
  for (const ChannelsTableData& channel : channelRows) {
    if (channel.avatarImageId) pictureIds.insert(*channel.avatarImageId);
    if (channel.coverImageId) pictureIds.insert(*channel.coverImageId);
  }
  const QList<ConnectionsTableData> ownerRows =
      rowsWhereIn<ConnectionsTableData>(connection, QStringLiteral("id"), distinctIds(ownerIds));
  for (const ConnectionsTableData& owner : ownerRows) {
    if (owner.profilePictureId) pictureIds.insert(*owner.profilePictureId);
  }
  QHash<QString, ImageModel> pictures;
  for (ImagesTableData& image :
       rowsWhereIn<ImagesTableData>(connection, QStringLiteral("id"), distinctIds(pictureIds))) {
    const QString id = image.id;
    pictures.insert(id, imageModelFromRow(std::move(image)));
  }
  const auto picture = [&pictures](const std::optional<QString>& id) -> std::optional<ImageModel> {
    if (!id) return std::nullopt;
    const auto found = pictures.constFind(*id);
    return found == pictures.cend() ? std::nullopt : std::optional<ImageModel>(*found);
  };
  // Each channel and owner is one shared model, held by all its posts.
  QHash<QString, core::SharedValue<ChannelModel>> channels;
  channels.reserve(channelRows.size());
  for (const ChannelsTableData& row : channelRows) {
    ChannelModel channel = channelModelFromRow(row);
    if (auto avatar = picture(row.avatarImageId)) channel.avatarImage = core::Field<std::optional<ImageModel>>(std::move(avatar));
    if (auto cover = picture(row.coverImageId)) channel.coverImage = core::Field<std::optional<ImageModel>>(std::move(cover));
    channels.insert(row.id, std::move(channel));
  }
  QHash<QString, core::SharedValue<ConnectionModel>> owners;
  owners.reserve(ownerRows.size());
  for (const ConnectionsTableData& row : ownerRows) {
    ConnectionModel owner = userSummaryFromRow(row);
    if (auto photo = picture(row.profilePictureId)) owner.profilePicture = core::Field<std::optional<ImageModel>>(std::move(photo));
    owners.insert(row.id, std::move(owner));
  }

  // Filled in place: the models are still being built, nobody holds them yet.
  for (qsizetype i = 0; i < models.size(); ++i) {
    PostModel& post = models[i];
    const qsizetype slot = slotOfRow[std::size_t(i)];
    post.images = core::Field<QList<ImageModel>>(images.at(slot));
    post.videos = core::Field<QList<VideoModel>>(videos.at(slot));
    post.files = core::Field<QList<FileModel>>(files.at(slot));
    post.attachments = core::Field<QList<AttachmentModel>>(attachments.at(slot));
    // A post with its channel or owner takes the id from that model: the
    // same text, shared by all their posts rather than one copy per post.
    if (const std::optional<QString>& channelId = post.channelId()) {
      const auto channel = channels.constFind(*channelId);
      if (channel != channels.cend()) {
        post.channel = core::Field<core::SharedValue<ChannelModel>>(*channel);
        post.channelId = core::Field<std::optional<QString>>(std::optional<QString>((*channel)->id()));
      }
    }
    if (const std::optional<QString>& ownerId = post.ownerId()) {
      const auto owner = owners.constFind(*ownerId);
      if (owner != owners.cend()) {
        post.owner = core::Field<core::SharedValue<ConnectionModel>>(*owner);
        post.ownerId = core::Field<std::optional<QString>>(std::optional<QString>((*owner)->id()));
      }
    }
  }
}

}  // namespace

QList<PostModel> PostAssembly::posts(SqliteConnection& connection, QList<PostsTableData> rows) {
  QList<PostModel> models;
  models.reserve(rows.size());
  // The rows move into their models when this list is their only holder; a
  // list shared with the caller (a watched list keeps its last rows) is read
  // from, not copied whole first.
  const bool ownRows = rows.isDetached();
  for (qsizetype i = 0; i < rows.size(); ++i) {
    models.append(ownRows ? postModelFromRow(std::move(rows[i])) : postModelFromRow(rows.at(i)));
  }
  completePosts(connection, models);
  return models;
}

QList<PostModel> PostAssembly::postsOf(SqliteConnection& connection, const QString& sql, const QVariantList& params) {
  QList<PostModel> models;
  std::optional<core::db::ModelReader<PostModel, PostsTableData>> reader;
  connection.query(sql, params, [&](const core::db::ResultCursor& cursor) {
    if (!reader) reader.emplace(cursor);
    models.append(reader->read(cursor));
  });
  completePosts(connection, models);
  return models;
}

QList<CommentModel> PostAssembly::comments(SqliteConnection& connection, const QList<CommentsTableData>& rows) {
  QList<CommentModel> comments;
  comments.reserve(rows.size());
  QSet<QString> pictureIds;
  for (const CommentsTableData& row : rows) {
    comments.append(commentModelFromRow(row));
    const std::optional<ConnectionModel>& owner = comments.last().owner();
    if (owner && owner->profilePictureId()) pictureIds.insert(*owner->profilePictureId());
  }
  if (pictureIds.isEmpty()) return comments;
  QHash<QString, ImageModel> pictures;
  for (const ImagesTableData& image :
       rowsWhereIn<ImagesTableData>(connection, QStringLiteral("id"), distinctIds(pictureIds))) {
    pictures.insert(image.id, imageModelFromRow(image));
  }
  for (CommentModel& comment : comments) {
    const std::optional<ConnectionModel>& owner = comment.owner();
    if (!owner || !owner->profilePictureId()) continue;
    const auto picture = pictures.constFind(*owner->profilePictureId());
    if (picture == pictures.cend()) continue;
    comment = comment.with(&CommentModel::owner, owner->with(&ConnectionModel::profilePicture, *picture));
  }
  return comments;
}

}  // namespace quorvel
