#pragma once

#include "features/channel_admin/channel_admin_page_state.h"
#include "kit/picture_upload.h"

namespace quorvel {

// The Photos tab: the channel's avatar and cover, each replaced by picking an
// image file that is uploaded at once. While a pick or an upload runs the page
// is covered (backdropVisibilityProvider) and going back is refused.
class ChannelPhotosState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString avatarImageId READ avatarImageId NOTIFY imagesChanged)
  Q_PROPERTY(QString coverImageId READ coverImageId NOTIFY imagesChanged)
  // The files uploaded from this page, shown in place of the stored pictures.
  Q_PROPERTY(QUrl avatarPreview READ avatarPreview NOTIFY imagesChanged)
  Q_PROPERTY(QUrl coverPreview READ coverPreview NOTIFY imagesChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // The share of the running upload sent, 0 to 1.
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(quorvel::ImageFilePicker* picker READ picker NOTIFY attached)

 public:
  explicit ChannelPhotosState(QObject* parent = nullptr);

  QString avatarImageId() const { return pictureId(avatar_); }
  QString coverImageId() const { return pictureId(cover_); }
  bool busy() const { return upload_.busy(); }
  QUrl avatarPreview() const { return avatarPreview_; }
  QUrl coverPreview() const { return coverPreview_; }
  double progress() const { return upload_.progress(); }
  ImageFilePicker* picker() const { return upload_.picker(); }

  Q_INVOKABLE void replaceAvatar();
  Q_INVOKABLE void replaceCover();

 Q_SIGNALS:
  void imagesChanged();
  void busyChanged();
  void progressChanged();

 protected:
  void onAttached() override;

 private:
  void replace(bool cover);

  std::optional<ImageModel> avatar_;
  std::optional<ImageModel> cover_;
  QUrl avatarPreview_;
  QUrl coverPreview_;
  PictureUpload upload_;
};

}  // namespace quorvel
