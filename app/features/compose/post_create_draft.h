#pragma once

#include "core/providers/providers.h"
#include "data/models/channel_model.h"
#include "data/models/pending_attachment_model.h"
#include "data/models/post_type.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace quorvel {

// The post being composed, shared by the steps of the create flow and kept
// for the life of the application: each value changes back only when it is
// reset (a new flow starts, or the success page is left).
class PostCreateDraft : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  PostType postType = PostType::post;
  // The sharing answer ("SHARING_YES", "SHARING_YES_CHANGED", "SHARING_NO")
  // and the images answer ("IMAGES_YES", "IMAGES_YES_BLUR", "IMAGES_NO").
  QString firstGroup;
  QString secondGroup;
  QStringList options;
  QString body;  // trimmed
  QList<PendingAttachmentModel> pendingAttachments;
  std::optional<ChannelModel> channel;
  QString channelSearchQuery;

  // A new post of this type: everything but the type and the channel is
  // reset; the channel is the one the flow was started for, or none.
  void startPostOfType(PostType type, std::optional<ChannelModel> startChannel);
  // Leaving the success page: all but the options back to their start.
  void resetAfterSuccess();

  // Choosing a sharing answer: "SHARING_NO" answers the images question with
  // "IMAGES_NO"; moving from "SHARING_NO" to a yes clears it again.
  void chooseSharing(const QString& answer);
  void chooseImages(const QString& answer);
  static bool consentComplete(const QString& sharing, const QString& images);
  static QStringList buildConsentOptions(const QString& sharing, const QString& images);

  void setBody(const QString& text);
  void setPendingAttachments(QList<PendingAttachmentModel> list);
  void setChannel(std::optional<ChannelModel> chosen);
  void setChannelSearchQuery(const QString& query);
  void setOptions(QStringList list);

  // The chosen channel first in `list` when it is among them, or always
  // when `alwaysFirst` (the recent list); the list unchanged otherwise.
  static QList<ChannelModel> orderChannelChoices(const QList<ChannelModel>& list,
                                                 const std::optional<ChannelModel>& selected, bool alwaysFirst);

 Q_SIGNALS:
  void changed();
};

extern const core::Provider<std::shared_ptr<PostCreateDraft>> postCreateDraftProvider;

}  // namespace quorvel
