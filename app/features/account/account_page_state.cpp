/*
 * Connects a page to its route, router, window and dialogs. Setting the page or completing the
 * component starts resolve(), which climbs the item tree to a route view and calls attach() once
 * both node and router are there; until then it listens for their changes. Attaching happens once,
 * and container(), open() and goBack() have nothing to work on before it. Dialogs pass through
 * track(), which keeps one current dialog for the page and reports when it closes.
 */
#include "features/account/account_page_state.h"

#include "core/async/unawaited.h"
#include "features/account/legal_links.h"
#include "env/error_guard.h"
#include "env/localization.h"
#include "core/router/stack_router.h"

#include <QQmlProperty>
#include <QQuickWindow>

namespace quorvel {

AccountPageState::AccountPageState(QObject* parent) : QObject(parent), links_(new LinkOpener(this)) {}

AccountPageState::~AccountPageState() {
  QObject::disconnect(windowWidth_);
  QObject::disconnect(routeViewNode_);
  // The exchange empties dialog_ before close(), so the closed handler from track() sees a
  // different dialog and returns without emitting from an object being destroyed.
  QObject::disconnect(routeViewRouter_);
  // The window's dialog host outlives the page; the page's dialog does not.
  if (const QPointer<DialogState> dialog = std::exchange(dialog_, nullptr)) dialog->close();
}

SnackBarController* AccountPageState::snackBars() {
  // The host's controller wins whenever there is one; the page's own is made on first need, kept
  // for later calls and deleted with this object as its parent.
  if (snackBars_) return snackBars_;
  if (!ownSnackBars_) ownSnackBars_ = new SnackBarController(this);
  return ownSnackBars_;
}

DialogController* AccountPageState::dialogs() {
  if (dialogs_) return dialogs_;
  if (!ownDialogs_) ownDialogs_ = new DialogController(this);
  return ownDialogs_;
}

void AccountPageState::setPage(QQuickItem* page) {
  if (page_ == page) return;
  page_ = page;
  Q_EMIT pageChanged();
  if (page_) {
    connect(page_, &QQuickItem::windowChanged, this, [this] { watchWindow(); });
    // A page may be created before its loader places it under its route.
    connect(page_, &QQuickItem::parentChanged, this, [this] { resolve(); });
    // The page may already be in a window, in which case no windowChanged would announce it.
    watchWindow();
  }
}

void AccountPageState::componentComplete() { resolve(); }

void AccountPageState::resolve() {
  if (attached_ || !page_) return;
  QObject::disconnect(routeViewNode_);
  QObject::disconnect(routeViewRouter_);
  // The nearest route view is the page's own: a nested stack's view may be
  // given its route and its router one after the other, and until it has both
  // the page waits for them instead of taking the parent route's (whose
  // arguments are not the page's).
  for (QQuickItem* item = page_->parentItem(); item; item = item->parentItem()) {
    const QQmlProperty nodeProperty(item, QStringLiteral("node"));
    const QQmlProperty routerProperty(item, QStringLiteral("router"));
    // An ancestor lacking either property is no route view, so the climb goes on past it.
    if (!nodeProperty.isValid() || !routerProperty.isValid()) continue;
    auto* node = qobject_cast<core::RouteNode*>(nodeProperty.read().value<QObject*>());
    auto* router = qobject_cast<core::StackRouter*>(routerProperty.read().value<QObject*>());
    if (node && router) {
      attach(router, node, qobject_cast<SnackBarController*>(item->property("snackBars").value<QObject*>()),
             qobject_cast<DialogController*>(item->property("dialogs").value<QObject*>()));
      return;
    }
    // The notify signal is known only at run time as a QMetaMethod, so the slot has to be one too.
    // It is looked up by its text: renaming resolveRoute() without changing this string would
    // break the retry.
    const QMetaMethod again = staticMetaObject.method(staticMetaObject.indexOfSlot("resolveRoute()"));
    if (nodeProperty.hasNotifySignal()) {
      routeViewNode_ = connect(item, nodeProperty.property().notifySignal(), this, again);
    }
    if (routerProperty.hasNotifySignal()) {
      routeViewRouter_ = connect(item, routerProperty.property().notifySignal(), this, again);
    }
    return;
  }
}

void AccountPageState::attach(core::StackRouter* router, core::RouteNode* node, SnackBarController* snackBars,
                              DialogController* dialogs) {
  if (attached_) return;
  QObject::disconnect(routeViewNode_);
  QObject::disconnect(routeViewRouter_);
  router_ = router;
  node_ = node;
  snackBars_ = snackBars;
  dialogs_ = dialogs;
  // Everything is stored before onAttached() runs, so an override can already use the router, the
  // route and the hosts; the signal follows after the override is done.
  attached_ = true;
  onAttached();
  Q_EMIT attached();
}

void AccountPageState::remember(const char* name, const QVariant& value) {
  // Stored as a property of the route node under a prefix, so "phone" becomes "entry_phone" and
  // stays clear of the node's own properties. Without a node nothing is kept, and recall() returns
  // an invalid QVariant.
  if (node_) node_->setProperty((QByteArrayLiteral("entry_") + name).constData(), value);
}

QVariant AccountPageState::recall(const char* name) const {
  return node_ ? node_->property((QByteArrayLiteral("entry_") + name).constData()) : QVariant();
}

bool AccountPageState::mounted() const {
  // A page stays built under the route stack; it counts as shown while its
  // route is still part of the router's tree.
  return page_ && node_ && router_ && routeOnStack(*router_, *node_);
}

bool AccountPageState::routeOnStack(const core::StackRouter& router, const core::RouteNode& node) {
  for (core::RouteNode* root : router.stack()) {
    if (root == &node) return true;
    // Walks nested routes level by level: each child taken from the front adds its own children at
    // the back, until the node is found or the list is empty.
    QList<core::RouteNode*> pending = root->children();
    while (!pending.isEmpty()) {
      core::RouteNode* child = pending.takeFirst();
      if (child == &node) return true;
      pending.append(child->children());
    }
  }
  return false;
}

core::ProviderContainer* AccountPageState::container() const { return router_ ? router_->providerContainer() : nullptr; }

QQmlPropertyMap* AccountPageState::texts() const { return localization().texts(); }

// The limit is exclusive: 599 is narrow, 600 is not, and without a window the answer is false.
bool AccountPageState::narrow() const { return window_ && window_->width() < 600; }

void AccountPageState::watchWindow() {
  // Drops the old window's connection first, so a page moved to another window follows only the
  // new width.
  QObject::disconnect(windowWidth_);
  window_ = page_ ? page_->window() : nullptr;
  if (window_) windowWidth_ = connect(window_, &QWindow::widthChanged, this, &AccountPageState::narrowChanged);
  Q_EMIT narrowChanged();
}

QString AccountPageState::tr(const QString& key, const QVariantMap& arguments) {
  return localization().tr(key, arguments);
}

void AccountPageState::toast(const QString& key) { snackBars()->showToastMessage(tr(key)); }

void AccountPageState::passToErrorGuard(std::exception_ptr error) { onZoneError(error, core::StackTrace::current()); }

void AccountPageState::clearFocus() {
  if (window_ && window_->activeFocusItem()) window_->activeFocusItem()->setFocus(false);
  if (page_) page_->forceActiveFocus();
}

void AccountPageState::open(const QString& routeName) {
  if (!router_) return;
  core::unawaited(router_->push(core::RouteValue{.name = routeName}), QStringLiteral("Navigation: "));
}

void AccountPageState::openLegal(const QString& target) {
  if (const std::optional<QString> address = legalLinkAddress(target)) links_->openLink(*address, *address);
}

void AccountPageState::openWebsitePage(const QString& path) {
  if (const std::optional<QString> address = websitePageAddress(path)) links_->openLink(*address, *address);
}

DialogState* AccountPageState::track(const QString& kind, DialogState* dialog) {
  dialogKind_ = kind;
  dialog_ = dialog;
  connect(dialog, &DialogState::closed, this, [this, dialog] {
    // If another dialog has been tracked since, a late closed signal of the old one must not clear
    // the new one's state.
    if (dialog_ != dialog) return;
    dialogKind_.clear();
    dialog_ = nullptr;
    Q_EMIT dialogChanged();
  });
  Q_EMIT dialogChanged();
  return dialog;
}

DialogState* AccountPageState::showInfoDialog(const QString& kind, DialogState::Info info) {
  closeDialog();
  DialogController* host = dialogs();
  // The controller's task completes when the dialog closes; nobody waits for it.
  auto opening = host->showInfoDialog(std::move(info));
  // The call returns a task rather than the dialog, so the dialog is taken from the top of the
  // host right away.
  DialogState* dialog = host->top();
  core::unawaited(std::move(opening), QStringLiteral("Account dialog: "));
  return track(kind, dialog);
}

DialogState* AccountPageState::showConfirmDialog(const QString& kind, DialogState::Confirm confirm) {
  closeDialog();
  return track(kind, dialogs()->showConfirmDialog(std::move(confirm)));
}

void AccountPageState::closeDialog() {
  if (dialog_) dialog_->close();
}

// dialog_ empties by itself if the dialog is deleted; checking it keeps a leftover kind from being
// reported.
QString AccountPageState::dialogKind() const { return dialog_ ? dialogKind_ : QString(); }

QVariantMap AccountPageState::dialog() const {
  if (!dialog_) return {};
  // Both kinds fill the same four keys, so QML reads one shape: a confirm dialog gives its cancel
  // and confirm labels, an info dialog its secondary and primary ones.
  const bool confirm = dialog_->kind() == QLatin1String("confirm");
  return {{QStringLiteral("title"), dialog_->title()},
          {QStringLiteral("text"), dialog_->text()},
          {QStringLiteral("cancel"), confirm ? dialog_->cancelLabel() : dialog_->secondaryLabel()},
          {QStringLiteral("confirm"), confirm ? dialog_->confirmLabel() : dialog_->primaryLabel()}};
}

void AccountPageState::goBack() {
  if (router_) router_->pop();
}

}  // namespace quorvel
