#pragma once

#include "data/models/channel_model.h"
#include "data/models/post_model.h"
#include "features/compose/compose_media_state.h"

#include <QVariantList>

#include <optional>

namespace quorvel {

// The edit page of a post: its text, type, channel and media change here and
// nothing is sent from the page; Update stores a pending post carrying the
// post's id, the media that stay and the new ones, and the upload sends it.
class PostStoryEditState : public ComposeMediaState {
  Q_OBJECT
  QML_ELEMENT
  // Whether the page knows its post (its route has been read).
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(QString type READ typeName NOTIFY changed)
  Q_PROPERTY(QString typeTitle READ typeTitle NOTIFY changed)
  Q_PROPERTY(QString typeHelpText READ typeHelpText NOTIFY changed)
  // The post's text when the page opened.
  Q_PROPERTY(QString initialText READ initialText NOTIFY changed)
  Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY changed)
  Q_PROPERTY(QString channelName READ channelName NOTIFY changed)
  Q_PROPERTY(QString channelPrivacyText READ channelPrivacyText NOTIFY changed)
  // The channel's avatar, else its cover: an image id, empty without either.
  Q_PROPERTY(QString channelImageId READ channelImageId NOTIFY changed)
  // The letter of a channel without pictures ("#" without a channel).
  Q_PROPERTY(QString channelInitial READ channelInitial NOTIFY changed)
  Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
  Q_PROPERTY(bool updateEnabled READ updateEnabled NOTIFY changed)
  // The tiles: the remaining attachments, then the new media. Each has
  // source ("remaining" or "new"), index (within its list), type, and by
  // type imageId/blurHash, videoId, name/size/sizeText, picture (file URL).
  Q_PROPERTY(QVariantList media READ media NOTIFY changed)

 public:
  explicit PostStoryEditState(QObject* parent = nullptr);

  static const QString videoDialogShownKey;

  // The next order for a new medium: after the largest order of the post's
  // attachments, or 0 without any.
  static int firstNewOrder(const QList<AttachmentModel>& attachments);

  bool ready() const { return post_.has_value(); }
  QString typeName() const;
  QString typeTitle() const;
  QString typeHelpText() const;
  QString initialText() const;
  bool hasChannel() const { return channel_.has_value(); }
  QString channelName() const;
  QString channelPrivacyText() const;
  QString channelImageId() const;
  QString channelInitial() const;
  bool hasChanges() const { return textChanged_ || typeChanged_ || channelChanged_ || mediaChanged_; }
  bool updateEnabled() const { return hasChanges() && !body_.isEmpty(); }
  QVariantList media() const;

  // Each edit of the text field.
  Q_INVOKABLE void setText(const QString& text);
  // The type picker's answer (a type name).
  Q_INVOKABLE void chooseType(const QString& type);
  Q_INVOKABLE void chooseChannel();
  Q_INVOKABLE void pickImages();
  Q_INVOKABLE void pickVideo();
  Q_INVOKABLE void pickPdfFiles();
  Q_INVOKABLE void removeRemaining(int index);
  Q_INVOKABLE void removeNew(int index);
  Q_INVOKABLE void update();
  // The close button, Escape and the platform's back: leaves at once without
  // changes, else asks first.
  Q_INVOKABLE void back();

  // The chosen channel (the share-channel page's answer).
  void setChannel(std::optional<ChannelModel> channel);
  const QList<AttachmentModel>& remaining() const { return remaining_; }
  const QList<PendingAttachmentModel>& newMedia() const { return newMedia_; }

 Q_SIGNALS:
  void changed();

 protected:
  void onAttached() override;
  void addMedia(QList<PendingAttachmentModel> items) override;

 private:
  QCoro::Task<void> runPickVideoAsking();
  QCoro::Task<void> store();
  QCoro::Task<void> rememberVideoDialog();
  void backToHome();

  std::optional<PostModel> post_;
  std::optional<ChannelModel> routeChannel_;
  PostType routeType_ = PostType::post;
  PostType type_ = PostType::post;
  std::optional<ChannelModel> channel_;
  QString body_;
  QList<AttachmentModel> remaining_;
  QList<PendingAttachmentModel> newMedia_;
  bool textChanged_ = false;
  bool typeChanged_ = false;
  bool channelChanged_ = false;
  bool mediaChanged_ = false;
  bool storing_ = false;
};

}  // namespace quorvel
