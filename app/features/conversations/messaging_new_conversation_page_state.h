#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/providers.h"
#include "data/models/messaging_models.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quorvel {

// Starting a conversation, or adding people to one (`addToThreadId`). The
// search text becomes the query 350 ms after the last change; a blank query
// lists the server's suggestions, any other its search. Outside group mode a
// tap on a person opens the direct conversation with them at once; in group
// mode people are ticked, the group may be named, and the app bar's button
// creates it (or adds them). A created conversation opens in the inbox's
// second pane on a wide window, else in place of this page.
class MessagingNewConversationPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool addMode READ addMode NOTIFY attached)
  Q_PROPERTY(bool groupMode READ groupMode NOTIFY groupModeChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(QString query READ query NOTIFY queryChanged)
  Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupNameChanged)
  // Ticked people in the order ticked: maps of id and fullName.
  Q_PROPERTY(QVariantList selectedUsers READ selectedUsers NOTIFY selectionChanged)
  Q_PROPERTY(bool requestRunning READ requestRunning NOTIFY requestRunningChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY requestRunningChanged)
  // "loading", "error", "empty" or "data".
  Q_PROPERTY(QString resultsState READ resultsState NOTIFY resultsChanged)
  // The people listed: maps of id, fullName, country, pictureId, avatarName
  // and ticked.
  Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)

 public:
  explicit MessagingNewConversationPageState(QObject* parent = nullptr);
  ~MessagingNewConversationPageState() override;

  bool addMode() const { return addToThreadId().has_value(); }
  bool groupMode() const { return groupMode_ || addMode(); }
  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  QString query() const { return query_; }
  QString groupName() const { return groupName_; }
  void setGroupName(const QString& name);
  QVariantList selectedUsers() const;
  bool requestRunning() const { return requestRunning_; }
  bool canSubmit() const { return !selected_.isEmpty() && !requestRunning_; }
  QString resultsState() const { return resultsState_; }
  QVariantList results() const;
  std::optional<QString> addToThreadId() const;

  // The new-group tile: ticking starts.
  Q_INVOKABLE void enterGroupMode();
  // The group-name field's cancel: back to single mode, forgetting the
  // ticks and the name.
  Q_INVOKABLE void cancelGroupMode();
  // A tap on a listed person (or their checkbox).
  Q_INVOKABLE void tapUser(const QString& userId);
  // A chip's delete: unticks the person.
  Q_INVOKABLE void removeSelected(const QString& userId);
  // The app bar's create or add button.
  Q_INVOKABLE void submit();
  // The error panel's try-again: the shown list is asked for again.
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void groupModeChanged();
  void searchTextChanged();
  void queryChanged();
  void groupNameChanged();
  void selectionChanged();
  void requestRunningChanged();
  void resultsChanged();
  // Group mode began: the group-name field takes the focus.
  void focusGroupName();

 protected:
  void onAttached() override;

 private:
  void watchResults();
  void setRequestRunning(bool running);
  QCoro::Task<void> startDirectConversation(MessagingUserModel user);
  QCoro::Task<void> runSubmit(QStringList ids, std::optional<QString> name);
  QCoro::Task<void> openCreatedConversation(QString threadId);

  bool groupMode_ = false;
  QString searchText_;
  QString query_;
  QString groupName_;
  QList<MessagingUserModel> selected_;
  QList<MessagingUserModel> shown_;
  QString resultsState_ = QStringLiteral("loading");
  bool requestRunning_ = false;
  core::TimerHandle debounce_;
  core::ProviderSubscription results_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
