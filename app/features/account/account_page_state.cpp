#include "features/account/account_page_state.h"

#include "core/async/unawaited.h"
#include "features/account/legal_links.h"
#include "shell/error_guard.h"
#include "shell/localization.h"
#include "shell/routes/app_router.h"

#include <QQuickWindow>

namespace quorvel {

AccountPageState::AccountPageState(QObject* parent)
    : QObject(parent), snackBars_(new SnackBarController(this)), dialogs_(new DialogController(this)) {}

AccountPageState::~AccountPageState() { QObject::disconnect(windowWidth_); }

void AccountPageState::setPage(QQuickItem* page) {
  if (page_ == page) return;
  page_ = page;
  Q_EMIT pageChanged();
  if (page_) {
    connect(page_, &QQuickItem::windowChanged, this, [this] { watchWindow(); });
    // A page may be created before its loader places it under its route.
    connect(page_, &QQuickItem::parentChanged, this, [this] { resolve(); });
    watchWindow();
  }
}

void AccountPageState::componentComplete() { resolve(); }

void AccountPageState::resolve() {
  if (attached_ || !page_) return;
  AppRouter* router = nullptr;
  core::RouteNode* node = nullptr;
  for (QQuickItem* item = page_->parentItem(); item; item = item->parentItem()) {
    const QVariant nodeValue = item->property("node");
    const QVariant routerValue = item->property("router");
    if (!nodeValue.isValid() || !routerValue.isValid()) continue;
    node = qobject_cast<core::RouteNode*>(nodeValue.value<QObject*>());
    router = qobject_cast<AppRouter*>(routerValue.value<QObject*>());
    if (node && router) break;
  }
  if (node && router) attach(router, node);
}

void AccountPageState::attach(AppRouter* router, core::RouteNode* node) {
  if (attached_) return;
  router_ = router;
  node_ = node;
  attached_ = true;
  onAttached();
  Q_EMIT attached();
}

void AccountPageState::remember(const char* name, const QVariant& value) {
  if (node_) node_->setProperty((QByteArrayLiteral("entry_") + name).constData(), value);
}

QVariant AccountPageState::recall(const char* name) const {
  return node_ ? node_->property((QByteArrayLiteral("entry_") + name).constData()) : QVariant();
}

bool AccountPageState::mounted() const {
  if (!page_ || !node_ || !router_) return false;
  // A page stays built under the route stack; it counts as shown while its
  // route is still part of the router's tree.
  for (core::RouteNode* root : router_->stack()) {
    if (root == node_) return true;
    QList<core::RouteNode*> pending = root->children();
    while (!pending.isEmpty()) {
      core::RouteNode* child = pending.takeFirst();
      if (child == node_) return true;
      pending.append(child->children());
    }
  }
  return false;
}

core::ProviderContainer* AccountPageState::container() const { return router_ ? &router_->container() : nullptr; }

QQmlPropertyMap* AccountPageState::texts() const { return localization().texts(); }

bool AccountPageState::narrow() const { return window_ && window_->width() < 600; }

void AccountPageState::watchWindow() {
  QObject::disconnect(windowWidth_);
  window_ = page_ ? page_->window() : nullptr;
  if (window_) windowWidth_ = connect(window_, &QWindow::widthChanged, this, &AccountPageState::narrowChanged);
  Q_EMIT narrowChanged();
}

QString AccountPageState::tr(const QString& key, const QVariantMap& arguments) {
  return localization().tr(key, arguments);
}

void AccountPageState::toast(const QString& key) { snackBars_->showToastMessage(tr(key)); }

void AccountPageState::passToErrorGuard(std::exception_ptr error) { onZoneError(error, core::StackTrace::current()); }

void AccountPageState::clearFocus() {
  if (window_ && window_->activeFocusItem()) window_->activeFocusItem()->setFocus(false);
  if (page_) page_->forceActiveFocus();
}

void AccountPageState::open(const QString& routeName) {
  if (!router_) return;
  core::unawaited(router_->push(core::RouteValue{.name = routeName}), QStringLiteral("Navigation: "));
}

void AccountPageState::openLegal(const QString& target) { openLegalLink(target); }

void AccountPageState::showDialog(const QString& kind, const QVariantMap& texts, std::function<void()> onConfirm,
                                  std::function<void()> onCancel) {
  dialogKind_ = kind;
  dialog_ = texts;
  onConfirm_ = std::move(onConfirm);
  onCancel_ = std::move(onCancel);
  Q_EMIT dialogChanged();
}

void AccountPageState::closeDialog() {
  if (dialogKind_.isEmpty()) return;
  dialogKind_.clear();
  dialog_.clear();
  onConfirm_ = nullptr;
  onCancel_ = nullptr;
  Q_EMIT dialogChanged();
}

void AccountPageState::dismissDialog() {
  const std::function<void()> action = onCancel_;
  if (action) {
    action();
  } else {
    closeDialog();
  }
}

void AccountPageState::confirmDialog() {
  if (dialogKind_.isEmpty()) return;
  const std::function<void()> action = onConfirm_;
  if (action) action();
}

void AccountPageState::goBack() {
  if (router_) router_->pop();
}

}  // namespace quorvel
