#pragma once

#include "core/http/cancel_token.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <map>
#include <memory>
#include <optional>

namespace quorvel {

// The writing area of a messenger thread: the text, the files picked for the
// message and their uploads, and the send. Files are uploaded one after
// another as soon as they are picked; the message carries the identifiers of
// the uploads that completed. While the send runs, a temporary row stands for
// the message; a failed send deletes it, keeps the text and the files, and
// offers a retry, which sends once more under a new temporary id.
class MessengerComposerState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString threadId READ threadId WRITE setThreadId NOTIFY threadIdChanged)
  Q_PROPERTY(bool isChatWithSupport READ isChatWithSupport WRITE setChatWithSupport NOTIFY threadIdChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
  Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY threadIdChanged)
  // One map per picked file, in pick order: path, name, isPdf, sizeLabel
  // ("PDF 1.0 MB"), progress (-1 while none, -8 after a failed upload),
  // uploaded.
  Q_PROPERTY(QVariantList files READ files NOTIFY filesChanged)
  // The latest temporary message's id (0 before the first send).
  Q_PROPERTY(qint64 temporaryId READ temporaryId NOTIFY sendingChanged)

 public:
  static constexpr qint64 kMaxAttachmentBytes = 52428800;

  explicit MessengerComposerState(QObject* parent = nullptr);
  ~MessengerComposerState() override;

  QString threadId() const { return threadId_; }
  void setThreadId(const QString& id);
  bool isChatWithSupport() const { return chatWithSupport_; }
  void setChatWithSupport(bool on);
  QString text() const { return text_; }
  void setText(const QString& text);
  bool sending() const { return sending_; }
  bool canSend() const;
  QString placeholder() const;
  QVariantList files() const;
  qint64 temporaryId() const { return tempId_.value_or(0); }

  // The files of a pick that may be sent: those larger than the limit left
  // out (a file of exactly the limit stays). `refused` tells whether any was.
  static QStringList filesWithinLimit(const QStringList& paths, bool* refused);

  // The attach button: logs the browse, covers the page and asks the page
  // for the platform's file chooser (`pickRequested`).
  Q_INVOKABLE void attach();
  // The chooser's answer: the chosen files (empty when cancelled).
  Q_INVOKABLE void filesChosen(const QList<QUrl>& files);
  Q_INVOKABLE void pickCancelled();
  Q_INVOKABLE void removeAttachment(int index);
  Q_INVOKABLE void send();

 Q_SIGNALS:
  void threadIdChanged();
  void textChanged();
  void sendingChanged();
  void canSendChanged();
  void filesChanged();
  void pickRequested();
  // The strip should show its last tile.
  void stripToEnd();

 private:
  struct Upload {
    std::unique_ptr<core::CancelToken> handle;
  };
  QCoro::Task<void> pick(QStringList paths);
  QCoro::Task<void> uploadPicked(QStringList paths);
  void sendComposed();
  QCoro::Task<void> runSend(QString threadId, QString text, QStringList fileIds, qint64 tempId, int generation);
  void showSendError();
  void logEvent(const QString& name, const QString& description);
  void setBackdrop(bool shown);

  QString threadId_;
  bool chatWithSupport_ = false;
  QString text_;
  bool sending_ = false;
  QStringList files_;
  std::map<QString, std::unique_ptr<core::CancelToken>> handles_;
  QHash<QString, double> progress_;
  // Insertion order is the order the identifiers are sent in.
  QList<QPair<QString, QString>> uploaded_;
  std::optional<qint64> tempId_;
  int sendGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
