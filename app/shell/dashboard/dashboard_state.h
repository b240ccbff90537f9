#pragma once

#include "core/async/timer_handle.h"

#include <QCoroTask>
#include "core/providers/provider_subscription.h"
#include "core/reactive/subscription.h"
#include "core/router/route_node.h"
#include "shell/dashboard/dashboard_refresh.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace quorvel {

class ShellScope;

// The state behind DashboardPage: the four tabs of the dashboard's tab router,
// the navigation slots, the top bar, the two side menus, and the work that
// belongs to the start of a signed-in visit (sign-in event, first-visit
// welcome, channel and count refreshes, confirmations of application events).
class DashboardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ShellScope")
  Q_PROPERTY(int activeTab READ activeTab NOTIFY activeTabChanged)
  Q_PROPERTY(QVariantList navSlots READ navSlots NOTIFY navSlotsChanged)
  Q_PROPERTY(int selectedSlotIndex READ selectedSlotIndex NOTIFY navSlotsChanged)
  Q_PROPERTY(bool topBarVisible READ topBarVisible NOTIFY topBarChanged)
  Q_PROPERTY(bool hasTopBar READ hasTopBar NOTIFY activeTabChanged)
  Q_PROPERTY(QString topBarTitleKey READ topBarTitleKey NOTIFY activeTabChanged)
  Q_PROPERTY(bool messagingEnabled READ messagingEnabled CONSTANT)
  Q_PROPERTY(int notificationCount READ notificationCount NOTIFY countsChanged)
  Q_PROPERTY(int messengerUnread READ messengerUnread NOTIFY countsChanged)
  Q_PROPERTY(int messagingUnread READ messagingUnread NOTIFY countsChanged)
  // The badges of the two counts: empty for none, "999+" above 999.
  Q_PROPERTY(QString messengerBadge READ messengerBadge NOTIFY countsChanged)
  Q_PROPERTY(QString messagingBadge READ messagingBadge NOTIFY countsChanged)
  Q_PROPERTY(int joinRequestCount READ joinRequestCount NOTIFY countsChanged)
  // App menu.
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
  Q_PROPERTY(bool showModerationCard READ showModerationCard NOTIFY menuChanged)
  Q_PROPERTY(bool showJoinRequestsRow READ showJoinRequestsRow NOTIFY menuChanged)
  Q_PROPERTY(bool showReportsRow READ showReportsRow NOTIFY menuChanged)
  Q_PROPERTY(QString reportCountText READ reportCountText NOTIFY menuChanged)
  Q_PROPERTY(bool showCreateChannelRow READ showCreateChannelRow NOTIFY menuChanged)
  Q_PROPERTY(bool myChannelsLoading READ myChannelsLoading NOTIFY menuChanged)
  // The cached channel lists: each channel a map of id, name, avatarImageId,
  // avatarBlurHash, status and unseenPostCount, in list order.
  Q_PROPERTY(QVariantList managedChannels READ managedChannels NOTIFY channelsChanged)
  Q_PROPERTY(QVariantList myChannels READ myChannels NOTIFY channelsChanged)
  // The managed list is known and not empty; its refresh is running.
  Q_PROPERTY(bool showManagedChannels READ showManagedChannels NOTIFY channelsChanged)
  Q_PROPERTY(bool managedChannelsLoading READ managedChannelsLoading NOTIFY menuChanged)
  Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
  Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY versionTextChanged)
  // Settings menu.
  Q_PROPERTY(QString profileName READ profileName NOTIFY userChanged)
  Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY userChanged)
  // The own profile's picture for the avatars (empty while none is known).
  Q_PROPERTY(QString profilePictureId READ profilePictureId NOTIFY userChanged)
  // The `welcomePage` flag has been read (the first-visit welcome is decided).
  Q_PROPERTY(bool welcomeChecked READ welcomeChecked NOTIFY welcomeCheckedChanged)

 public:
  DashboardState(ShellScope& scope, core::RouteNode* tabs, QObject* parent = nullptr);
  ~DashboardState() override;

  int activeTab() const;
  QVariantList navSlots() const;
  int selectedSlotIndex() const;
  bool videosAvailable() const;
  bool topBarVisible() const;
  bool hasTopBar() const;
  QString topBarTitleKey() const;
  bool messagingEnabled() const { return messagingEnabled_; }
  int notificationCount() const;
  int messengerUnread() const;
  int messagingUnread() const;
  QString messengerBadge() const;
  QString messagingBadge() const;
  int joinRequestCount() const;
  bool signedIn() const;
  bool showModerationCard() const;
  bool showJoinRequestsRow() const;
  bool showReportsRow() const;
  QString reportCountText() const;
  bool showCreateChannelRow() const;
  bool myChannelsLoading() const { return myChannelsLoading_; }
  bool managedChannelsLoading() const { return managedChannelsLoading_; }
  QVariantList managedChannels() const;
  QVariantList myChannels() const;
  bool showManagedChannels() const;
  QString versionText() const { return versionText_; }
  QString versionLabel() const;
  QString profileName() const;
  QString profilePictureId() const { return profilePictureId_; }
  bool hasProfile() const;
  bool welcomeChecked() const { return welcomeRead_ != WelcomeRead::pending; }

  Q_INVOKABLE static bool isWide(double width);

  // The navigation bar's and rail's selection.
  Q_INVOKABLE void selectSlot(int position);
  // The back action while the dashboard is the top page: true when the
  // dashboard handled it by returning to a tab, false to let the route pop.
  Q_INVOKABLE bool handleBack();
  // The back action of the page: the dashboard's own rule, else the router's pop.
  Q_INVOKABLE void back();
  // A scroll notification from inside the active tab.
  Q_INVOKABLE void scrolled(bool userScroll, bool vertical, int direction, double offset);

  // Top bar buttons.
  Q_INVOKABLE void openMessagingInbox();
  Q_INVOKABLE void openNotifications();
  Q_INVOKABLE void openMessenger();
  // Menus opened: analytics and refreshes.
  Q_INVOKABLE void appMenuOpened();
  Q_INVOKABLE void settingsMenuOpening();
  // Side menus claim keyboard scrolling while open.
  Q_INVOKABLE void menuShown();
  Q_INVOKABLE void menuHidden();
  // App menu rows.
  Q_INVOKABLE void openJoinRequests();
  Q_INVOKABLE void openReports();
  Q_INVOKABLE void openCreateChannel();
  // A channel row of the menu: the channel's page.
  Q_INVOKABLE void openChannel(const QString& channelId);
  // The edit pages of a channel the member administers.
  Q_INVOKABLE void editChannel(const QString& channelId);
  // Add-channel flow: the channel-code page, and when it reports a joined
  // channel (true), the member's channels reloaded, then a notice.
  Q_INVOKABLE void addChannel();
  Q_INVOKABLE void openHelpCenter();
  Q_INVOKABLE void openContactSupport();
  Q_INVOKABLE void openPrivacyPolicy();
  // The welcome slideshow closed; the home feed refreshes.
  Q_INVOKABLE void welcomeClosed();
  // Settings menu rows.
  Q_INVOKABLE void openOwnProfile();
  Q_INVOKABLE void openInvites();
  // The home feed's share button, before it opens the post-type picker.
  Q_INVOKABLE void sharePressed();
  // Asks before signing out; Yes starts the sign-out and says so.
  Q_INVOKABLE void confirmSignOut();

  // The welcome dialog's box for a window: x, y, width, height and radius.
  Q_INVOKABLE static QVariantMap welcomeDialogGeometry(double windowWidth, double windowHeight);

 Q_SIGNALS:
  void activeTabChanged();
  void navSlotsChanged();
  void topBarChanged();
  void countsChanged();
  void userChanged();
  void menuChanged();
  void channelsChanged();
  void versionTextChanged();
  void welcomeCheckedChanged();
  // Asks the view to drop the keyboard focus.
  void keyboardDismissRequested();
  // Asks the view to open the welcome slideshow.
  void welcomeRequested();
  // Asks the view to open the language sheet.
  void languageSheetRequested();
  // Asks the view to open the notification-permission sheet.
  void notificationNoticeRequested();

 private:
  QCoro::Task<void> addChannelFlow();
  void startVisit();
  void readWelcomeFlag();
  void considerWelcome();
  void onEvent(int type);
  void setActiveTab(int index);
  // Fetches the signed-in member's own profile once per member and follows
  // its cached row: the menus and the top bar show its name and picture.
  void watchOwnProfile();
  static QCoro::Task<void> runOwnProfileWatch(QPointer<DashboardState> self, QString userId);
  bool alive() const { return !*dead_; }

  ShellScope& scope_;
  core::ProviderContainer& container_;
  QPointer<core::RouteNode> tabs_;
  std::vector<core::ProviderSubscription> subscriptions_;
  std::vector<core::TimerHandle> timers_;
  std::shared_ptr<bool> dead_ = std::make_shared<bool>(false);
  bool messagingEnabled_ = false;
  QString ownProfileUserId_;
  QString profilePictureId_;
  core::Subscription ownProfileWatch_;
  bool myChannelsLoading_ = false;
  bool managedChannelsLoading_ = false;
  QString versionText_;
  // The read of the `welcomePage` row: not done, done with a row, done without.
  enum class WelcomeRead { pending, found, missing };
  WelcomeRead welcomeRead_ = WelcomeRead::pending;
  std::optional<QString> previousScrollOwner_;
  bool scrollClaimed_ = false;
};

}  // namespace quorvel
