#pragma once

#include "core/async/timer_handle.h"
#include "core/reactive/stream.h"
#include "data/models/messaging_models.h"
#include "features/account/account_page_state.h"
#include "features/post/post_list_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quorvel {

class MessagingComposerState;
class MessagingPager;
class MessagingThreadPresence;

// One conversation as its view shows it: the header (title, disappearing
// messages, who is here or the state of the link), the rows of its messages
// (newest first), the typing line, the message being replied to and the
// actions on a message. Opening it marks the conversation as the one on
// screen, refreshes it from the server, asks for its first page of older
// messages and marks it read up to its newest message; closing it clears
// the mark unless a newer view took it. The composer hands its sends here.
// Of the cached messages it reads the newest page first, and all of them
// once the member scrolls towards the oldest of that page.
class MessagingThreadViewState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString threadId READ threadId WRITE setThreadId NOTIFY threadIdChanged)
  Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
  Q_PROPERTY(bool focusComposer READ focusComposer WRITE setFocusComposer NOTIFY embeddedChanged)
  // The width of the pictures of a bubble (the smaller of 280 and three
  // quarters of the window).
  Q_PROPERTY(double mediaWidth READ mediaWidth WRITE setMediaWidth NOTIFY mediaWidthChanged)
  Q_PROPERTY(bool threadShown READ threadShown NOTIFY threadChanged)
  Q_PROPERTY(QString title READ title NOTIFY threadChanged)
  Q_PROPERTY(qint64 countdown READ countdown NOTIFY threadChanged)
  Q_PROPERTY(QString countdownLabel READ countdownText NOTIFY threadChanged)
  // Under the title: who is here while the link is live, else the link's state.
  Q_PROPERTY(QString presenceText READ presenceText NOTIFY presenceChanged)
  Q_PROPERTY(QString linkText READ linkText NOTIFY presenceChanged)
  Q_PROPERTY(QString typingText READ typingText NOTIFY presenceChanged)
  Q_PROPERTY(quorvel::PostListModel* model READ model CONSTANT)
  Q_PROPERTY(bool messagesLoaded READ messagesLoaded NOTIFY messagesChanged)
  Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY pagerChanged)
  Q_PROPERTY(QString highlightedId READ highlightedId NOTIFY highlightChanged)
  // The message being answered: senderLabel, excerpt, kind, kindLabel; empty when none.
  Q_PROPERTY(QVariantMap replyTarget READ replyTarget NOTIFY replyChanged)
  // Some of the member's own messages here still upload their files.
  Q_PROPERTY(bool uploadsRunning READ uploadsRunning NOTIFY messagesChanged)
  Q_PROPERTY(bool autofocus READ autofocus NOTIFY embeddedChanged)

 public:
  explicit MessagingThreadViewState(QObject* parent = nullptr);
  ~MessagingThreadViewState() override;

  QString threadId() const { return threadId_; }
  void setThreadId(const QString& id);
  bool embedded() const { return embedded_; }
  void setEmbedded(bool on);
  bool focusComposer() const { return focusComposer_; }
  void setFocusComposer(bool on);
  double mediaWidth() const { return mediaWidth_; }
  void setMediaWidth(double width);
  bool threadShown() const { return shown_; }
  QString title() const { return title_; }
  qint64 countdown() const { return thread_ ? thread_->countdown().value_or(0) : 0; }
  QString countdownText() const;
  QString presenceText() const { return presenceText_; }
  QString linkText() const { return linkText_; }
  QString typingText() const { return typingText_; }
  PostListModel* model() const { return model_; }
  bool messagesLoaded() const { return messagesLoaded_; }
  bool loadingOlder() const;
  QString highlightedId() const { return highlightedId_; }
  QVariantMap replyTarget() const;
  bool uploadsRunning() const { return uploadsRunning_; }
  bool autofocus() const;

  const QList<MessagingMessageModel>& messages() const { return messages_; }
  const std::optional<MessagingMessageModel>& replyTo() const { return replyTo_; }
  std::optional<QString> selfId() const;
  // The stored draft's text and files, read once per thread.
  QString draftText() const;
  QList<MessagingStagedFile> draftFiles() const;

  // What the composer hands over.
  QCoro::Task<void> submitMessage(QString text, QList<MessagingStagedFile> files);
  void composerTyping();
  void composerDraftChanged(const QString& text, const QList<MessagingStagedFile>& files);

  // Wires the composer of this view: its sends, typing and drafts, and its
  // first text and files from the stored draft.
  Q_INVOKABLE void attachComposer(quorvel::MessagingComposerState* composer);
  // The reply of a swipe or of the menu; the composer takes the focus.
  Q_INVOKABLE void startReply(const QString& messageId);
  Q_INVOKABLE void cancelReply();
  // Back (the button, Escape): with a reply and an empty composer only the
  // reply goes; otherwise the view is left.
  Q_INVOKABLE void back();
  Q_INVOKABLE void openSettings();
  // The list came within 600 pixels of its oldest end.
  Q_INVOKABLE void nearOldestEnd();
  Q_INVOKABLE int indexOf(const QString& messageId) const;
  // From the newest page to all cached messages (after this turn of the
  // event loop, never inside the listener of the page).
  Q_INVOKABLE void showAllMessages();
  // Every cached message is shown (the page was not full, or the watch of
  // all of them has given its first result).
  Q_INVOKABLE bool allMessagesShown() const;
  // Shows a message highlighted for 1.4 s.
  Q_INVOKABLE void highlight(const QString& messageId);

  // The entries of a message's menu: key ("reply", "copy", "info", "edit",
  // "delete"), label, destructive. Empty for a message without one.
  Q_INVOKABLE QVariantList menuEntries(const QString& messageId) const;
  Q_INVOKABLE bool hasMenu(const QString& messageId) const;
  Q_INVOKABLE QString textOf(const QString& messageId) const;
  Q_INVOKABLE void saveEdit(const QString& messageId, const QString& text);
  Q_INVOKABLE void confirmDelete(const QString& messageId);
  // The failed-send sheet: its upload error line (empty without one).
  Q_INVOKABLE QString failedSubtitle(const QString& messageId) const;
  Q_INVOKABLE void retry(const QString& messageId);
  Q_INVOKABLE void confirmDiscard(const QString& messageId);
  // The receipts of one of the member's messages: read, delivered and
  // undelivered lists of (userId, name, pictureId, time), and whether the
  // delivered section shows.
  Q_INVOKABLE QVariantMap messageInfo(const QString& messageId) const;
  Q_INVOKABLE void openImage(const QString& messageId, int index);
  Q_INVOKABLE void openFile(const QString& messageId, const QString& attachmentId);
  Q_INVOKABLE void openProfile(const QString& userId);

 Q_SIGNALS:
  void threadIdChanged();
  void embeddedChanged();
  void mediaWidthChanged();
  void threadChanged();
  void presenceChanged();
  void messagesChanged();
  void pagerChanged();
  void highlightChanged();
  void replyChanged();
  // The composer's field should take the keyboard focus.
  void composerFocusRequested();
  // Animate the list to the newest message (250 ms, ease out).
  void scrollToNewest();
  // Asked of the composer: the field's text.
  void composerTextRequested();

 protected:
  void onAttached() override;

 public:
  // The last text the composer reported.
  QString composerText() const { return composerText_; }

 private:
  void open();
  void close();
  void showThread(const std::optional<MessagingThreadModel>& thread);
  void showMessages(const QList<MessagingMessageModel>& messages);
  // Watches the newest page of the cached messages, or all of them.
  void watchMessages();
  void rebuildRows();
  void rebuildPresence();
  void markRead();
  void persistReply();
  void checkReply();
  void leave();
  const MessagingMessageModel* find(const QString& id) const;
  QString nameOf(const QString& userId) const;

  QString threadId_;
  bool embedded_ = false;
  bool focusComposer_ = false;
  double mediaWidth_ = 280;
  bool attachedOnce_ = false;
  bool shown_ = false;
  QString title_;
  QString presenceText_;
  QString linkText_;
  QString typingText_;
  PostListModel* model_;
  std::optional<MessagingThreadModel> thread_;
  QList<MessagingMessageModel> messages_;
  bool messagesLoaded_ = false;
  bool allMessages_ = false;
  bool allMessagesArrived_ = false;
  bool uploadsRunning_ = false;
  QString highlightedId_;
  core::TimerHandle highlightTimer_;
  std::optional<MessagingMessageModel> replyTo_;
  std::optional<QString> pendingReplyRestore_;
  QString composerText_;
  std::optional<QString> lastMarkedId_;
  std::optional<int> openGeneration_;
  std::unique_ptr<MessagingPager> pager_;
  std::shared_ptr<MessagingThreadPresence> presence_;
  core::Subscription presenceChanges_;
  core::ProviderSubscription threadSubscription_;
  core::ProviderSubscription messagesSubscription_;
  core::ProviderSubscription userSubscription_;
  core::ProviderSubscription linkSubscription_;
  core::ProviderSubscription presenceSubscription_;
  core::ProviderSubscription selectionSubscription_;
  core::ProviderSubscription draftsSubscription_;
  QPointer<MessagingComposerState> composer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
