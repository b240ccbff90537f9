#pragma once

#include "features/compose/compose_media_state.h"

#include <QCoroTask>
#include <QUrl>
#include <QVariantList>

namespace quorvel {

// Step 2 of composing: the post's text and its media (images, one video at a
// time, PDF files), kept in the draft as they are entered.
class PostCreateStep2State : public ComposeMediaState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString typeTitle READ typeTitle NOTIFY draftChanged)
  Q_PROPERTY(QString typeHelpText READ typeHelpText NOTIFY draftChanged)
  // The stored body when the page opened.
  Q_PROPERTY(QString initialText READ initialText NOTIFY draftChanged)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY canContinueChanged)
  // Each medium: type, source (a file URL of the picture), name, sizeText.
  Q_PROPERTY(QVariantList media READ media NOTIFY draftChanged)

 public:
  explicit PostCreateStep2State(QObject* parent = nullptr);

  // The translation keys of a post type's heading and help line.
  static QString typeTitleKey(PostType type);
  static QString typeHelpKey(PostType type);

  QString typeTitle() const;
  QString typeHelpText() const;
  QString initialText() const;
  bool canContinue() const { return canContinue_; }
  QVariantList media() const;

  // Each edit of the text field.
  Q_INVOKABLE void setText(const QString& text);
  Q_INVOKABLE void pickImages();
  Q_INVOKABLE void pickVideo();
  Q_INVOKABLE void pickPdfFiles();
  Q_INVOKABLE void removeMedium(int index);
  Q_INVOKABLE void next();

 Q_SIGNALS:
  void draftChanged();
  void canContinueChanged();

 protected:
  void onAttached() override;

 private:
  void addMedia(QList<PendingAttachmentModel> items) override;

  bool canContinue_ = false;
};

}  // namespace quorvel
