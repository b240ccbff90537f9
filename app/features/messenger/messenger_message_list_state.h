#pragma once

#include "data/models/message_model.h"
#include "data/models/user_model.h"
#include "features/account/account_page_state.h"
#include "features/post/post_list_model.h"

#include <QStringList>
#include <QVariantList>

#include <optional>

namespace quorvel {

// The messages of one messenger thread, newest first, as bubbles: from the
// local store, with pages asked of the server as the member scrolls towards
// the oldest, a read mark whenever the newest message is not read yet, and a
// scroll to the newest end when this thread (and only this one) gets a new
// message. Each bubble row: key, id, senderId, senderName, pictureId,
// avatarName, time, status ("read", "received", "pending", "sent"), text,
// showText, isTemp, showDate, dateLabel, attachments (id, fileName, isImage).
class MessengerMessageListState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString threadId READ threadId WRITE setThreadId NOTIFY threadIdChanged)
  Q_PROPERTY(QStringList memberIds READ memberIds WRITE setMemberIds NOTIFY memberIdsChanged)
  // The other participants (maps of messengerPersonRow).
  Q_PROPERTY(QVariantList others READ others WRITE setOthers NOTIFY othersChanged)
  Q_PROPERTY(quorvel::PostListModel* model READ model CONSTANT)
  Q_PROPERTY(bool loaded READ loaded NOTIFY messagesChanged)
  Q_PROPERTY(QString introduction READ introduction NOTIFY othersChanged)
  Q_PROPERTY(bool fetching READ fetching NOTIFY fetchChanged)
  Q_PROPERTY(bool fetchFailed READ fetchFailed NOTIFY fetchChanged)
  // Pages were dropped by the refresh gesture and the first one is not in.
  Q_PROPERTY(bool awaitingFirstPage READ awaitingFirstPage NOTIFY fetchChanged)

 public:
  explicit MessengerMessageListState(QObject* parent = nullptr);
  ~MessengerMessageListState() override;

  QString threadId() const { return threadId_; }
  void setThreadId(const QString& id);
  QStringList memberIds() const { return memberIds_; }
  void setMemberIds(const QStringList& ids);
  QVariantList others() const { return others_; }
  void setOthers(const QVariantList& others);
  PostListModel* model() const { return model_; }
  bool loaded() const { return loaded_; }
  QString introduction() const;
  bool fetching() const { return fetching_; }
  bool fetchFailed() const { return fetchFailed_; }
  bool awaitingFirstPage() const { return awaitingFirstPage_; }

  // "read", "received", "pending" or "sent" for a thread of memberCount members.
  static QString statusOf(const MessageModel& message, int memberCount);

  // A bubble at this index was built: near the oldest end, the next page.
  Q_INVOKABLE void itemShown(int index);
  // The error indicator's retry.
  Q_INVOKABLE void retryFetch();
  // The refresh gesture at the newest end: ask for the first page again.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void openInfo(int index);
  Q_INVOKABLE void openGallery(int index, int attachmentIndex);
  Q_INVOKABLE void openProfile(const QString& userId);
  // The long-press menu: Report is offered only on other members' messages.
  Q_INVOKABLE bool canReport(int index) const;
  Q_INVOKABLE void report(int index);
  Q_INVOKABLE QString textOf(int index) const;

 Q_SIGNALS:
  void threadIdChanged();
  void memberIdsChanged();
  void othersChanged();
  void messagesChanged();
  void fetchChanged();
  // Animate to the newest end (300 ms, ease out).
  void scrollToNewest();
  // The list is empty: to the far end.
  void scrollToOldest();

 protected:
  void onAttached() override;

 private:
  void watch();
  void showMessages(const QList<MessageModel>& messages);
  void rebuildRows();
  void fetch();
  QCoro::Task<void> runFetch(qint64 key);
  const MessageModel* messageAt(int index) const;

  QString threadId_;
  QStringList memberIds_;
  QVariantList others_;
  PostListModel* model_;
  core::ProviderSubscription messagesSubscription_;
  core::ProviderSubscription userSubscription_;
  core::ProviderSubscription eventSubscription_;
  std::optional<UserModel> user_;
  QList<MessageModel> messages_;
  bool loaded_ = false;
  std::optional<qint64> nextKey_ = 0;
  bool fetching_ = false;
  bool fetchFailed_ = false;
  bool awaitingFirstPage_ = false;
  bool hasPage_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
