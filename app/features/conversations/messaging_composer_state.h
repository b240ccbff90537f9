#pragma once

#include "data/models/messaging_models.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>

namespace quorvel {

// The writing panel of a conversation: the text, the files staged for the
// next message (at most ten), the attach button's pick and the send. It
// starts from the conversation's draft and reports every change as the new
// draft; it sends through `onSend`, and a failed send puts the text and the
// files back.
class MessagingComposerState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
  Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
  // Sends wait while earlier messages of the member still upload their files.
  Q_PROPERTY(bool uploadsRunning READ uploadsRunning WRITE setUploadsRunning NOTIFY canSendChanged)
  // One map per staged file: localId, name, isImage, source (file URL),
  // sizeLabel.
  Q_PROPERTY(QVariantList files READ files NOTIFY filesChanged)
  Q_PROPERTY(QString countLabel READ countLabel NOTIFY filesChanged)

 public:
  using SendAction = std::function<QCoro::Task<void>(QString text, QList<MessagingStagedFile> files)>;

  explicit MessagingComposerState(QObject* parent = nullptr);
  ~MessagingComposerState() override;

  // Set once by the conversation view.
  SendAction onSend;
  std::function<void()> onTyping;
  std::function<void(const QString& text, const QList<MessagingStagedFile>& files)> onDraftChanged;
  // The first draft; later drafts do not reset the panel.
  void seed(const QString& text, const QList<MessagingStagedFile>& files);

  QString text() const { return text_; }
  void setText(const QString& text);
  bool canSend() const;
  bool picking() const { return picking_; }
  bool uploadsRunning() const { return uploadsRunning_; }
  void setUploadsRunning(bool on);
  QVariantList files() const;
  QString countLabel() const;
  const QList<MessagingStagedFile>& stagedFiles() const { return staged_; }

  // The attach button: asks the page for the file chooser (`pickRequested`)
  // with the free places, or says that there are none.
  Q_INVOKABLE void attach();
  // The chooser's answer (empty when cancelled).
  Q_INVOKABLE void filesChosen(const QList<QUrl>& files);
  // Stages picked paths: rejected files are left out and explained (the
  // first rejection), files beyond the free places are dropped.
  void stagePaths(const QStringList& paths);
  Q_INVOKABLE void removeStaged(const QString& localId);
  // The send button and Enter.
  Q_INVOKABLE void send();

 Q_SIGNALS:
  void textChanged();
  void canSendChanged();
  void pickingChanged();
  void filesChanged();
  void pickRequested(int remaining);
  void focusRequested();

 private:
  QCoro::Task<void> runSend(QString text, QList<MessagingStagedFile> files);
  void setPicking(bool on);
  void report();

  QString text_;
  QList<MessagingStagedFile> staged_;
  bool seeded_ = false;
  bool picking_ = false;
  bool uploadsRunning_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
