#pragma once

#include "core/providers/providers.h"
#include "data/models/messaging_models.h"
#include "data/models/user_model.h"
#include "data/services/messaging_view_state.h"
#include "features/account/account_page_state.h"
#include "features/conversations/messaging_pager.h"
#include "kit/connectivity_restored.h"

#include <QCoroTask>
#include <QSet>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quorvel {

// The member's conversations, newest activity first, from the mirror. On a
// window 840 wide or more the page shows the list and, beside it, the
// selected conversation; on a narrower one a conversation opens as its own
// page. The list pulls the first inbox page when first shown, on a pull, on
// the error panel's try-again and when the network comes back after a
// failed first page; it pages on near its end. Arrow keys move the
// selection, Enter and Tab focus its composer, Escape clears it.
class MessagingInboxPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The width the page is laid out in (its window's).
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY wideChanged)
  Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)
  // Maps of id, title, group, pictureId, avatarName, preview, glyph,
  // pending, selected, time, unread and countdown.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
  // The selection asks the conversation's composer for the focus.
  Q_PROPERTY(bool focusComposer READ focusComposer NOTIFY selectionChanged)
  // "live", "connecting" or "unreachable".
  Q_PROPERTY(QString linkState READ linkState NOTIFY linkStateChanged)
  Q_PROPERTY(bool showError READ showError NOTIFY pagerChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY pagerChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

 public:
  explicit MessagingInboxPageState(QObject* parent = nullptr);
  ~MessagingInboxPageState() override;

  double width() const { return width_; }
  void setWidth(double width);
  bool wide() const;
  QVariantList rows() const { return rows_; }
  QString selectedId() const;
  bool focusComposer() const;
  QString linkState() const { return linkState_; }
  bool showError() const;
  bool loadingMore() const;
  bool refreshing() const { return refreshing_; }
  const QStringList& listedIds() const { return listedIds_; }

  // Pull to refresh (and the first show): the first inbox page, then a sync.
  Q_INVOKABLE void refresh();
  // The list is near its end.
  Q_INVOKABLE void loadMore();
  // A row's tap: selects it beside the list on a wide window, else opens it.
  Q_INVOKABLE void openThread(const QString& threadId);
  // Arrow up (-1) or down (+1) in the list pane; true when the key is used.
  Q_INVOKABLE bool moveSelection(int delta);
  // Enter or Tab in the list pane: the selected conversation's composer
  // takes the focus. False (the key is not used) without a selection or
  // with Shift held.
  Q_INVOKABLE bool focusSelected(bool shift);
  // Escape, and the embedded conversation's back.
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE void hideThread(const QString& threadId);
  Q_INVOKABLE void openSettings(const QString& threadId);
  Q_INVOKABLE void newConversation();

 Q_SIGNALS:
  void wideChanged();
  void rowsChanged();
  void selectionChanged();
  void linkStateChanged();
  void pagerChanged();
  void refreshingChanged();
  // A row the keys moved to should come into view.
  void revealRow(int index);

 protected:
  void onAttached() override;

 private:
  void rebuildRows();
  void usePager();
  void watchSelectedThread();
  void checkStale();
  void seedSelf();
  void onWidthChanged(bool wasWide);
  QCoro::Task<void> runRefresh();
  QCoro::Task<void> runHide(QString threadId);

  double width_ = 0;
  bool wideKnown_ = false;
  bool lastWide_ = false;
  std::optional<QList<MessagingThreadModel>> threads_;
  QSet<QString> pending_;
  std::optional<UserModel> user_;
  std::optional<MessagingThreadSelection> selection_;
  // The selected thread's own watch: whether it has a value, and the value.
  bool selectedKnown_ = false;
  std::optional<MessagingThreadModel> selectedThread_;
  QSet<QString> seen_;
  bool databaseReady_ = false;
  QString seededFor_;
  QString linkState_ = QStringLiteral("live");
  QVariantList rows_;
  QStringList listedIds_;
  bool refreshing_ = false;
  bool firstRefreshDone_ = false;
  MessagingPager pager_;
  MessagingPagerState pagerState_;
  std::unique_ptr<ConnectivityRestored> reconnect_;
  core::ProviderSubscription threadsSubscription_;
  core::ProviderSubscription pendingSubscription_;
  core::ProviderSubscription userSubscription_;
  core::ProviderSubscription selectionSubscription_;
  core::ProviderSubscription selectedThreadSubscription_;
  core::ProviderSubscription linkSubscription_;
  core::ProviderSubscription databaseSubscription_;
  core::ProviderSubscription serviceSubscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
