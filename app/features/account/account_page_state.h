#pragma once

#include "core/providers/provider_container.h"
#include "core/router/route_node.h"
#include "core/router/route_value.h"
#include "core/router/stack_router.h"
#include "kit/dialog_controller.h"
#include "kit/link_opener.h"
#include "kit/snack_bar_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <vector>

namespace quorvel {

// What every page of the account flows shares: the route it shows and the
// app-wide container reached through the router that placed it, whether the
// page is still shown, the window's snack-bar and dialog hosts, and translated
// texts.
//
// A page declares its state with itself as `page`:
//
//   SignIn1PhoneState { id: state; page: root }
//
// The state finds the route view holding the page (the nearest ancestor with a
// `node` and a `router`) when the component is complete; the route view also
// hands over the window's snack-bar and dialog controllers (`snackBars`,
// `dialogs`), which the application shell shows over every page. A page built
// without them (a test's bare page) gets controllers of its own that nothing
// shows.
class AccountPageState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  QML_UNCREATABLE("the base of the account pages' states")
  Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
  Q_PROPERTY(quorvel::SnackBarController* snackBars READ snackBars NOTIFY attached)
  Q_PROPERTY(quorvel::DialogController* dialogs READ dialogs NOTIFY attached)
  // Opens the page's links outside the application (only https, http and
  // mailto addresses, when the platform says it can open them).
  Q_PROPERTY(quorvel::LinkOpener* links READ links CONSTANT)
  // The window is narrower than 600 logical pixels.
  Q_PROPERTY(bool narrow READ narrow NOTIFY narrowChanged)
  // The translations of the current locale by key: texts["3_1_error_network_helptext"].
  Q_PROPERTY(QQmlPropertyMap* texts READ texts CONSTANT)
  // The dialog this page has open in the window's dialog host, if any: its
  // kind ("accessDenied", "ageConfirm", "skipLocation") and its texts
  // (title, text, cancel, confirm).
  Q_PROPERTY(QString dialogKind READ dialogKind NOTIFY dialogChanged)
  Q_PROPERTY(QVariantMap dialog READ dialog NOTIFY dialogChanged)

 public:
  explicit AccountPageState(QObject* parent = nullptr);
  ~AccountPageState() override;

  QQuickItem* page() const { return page_; }
  void setPage(QQuickItem* page);
  // The window's hosts (or the page's own when it has none).
  SnackBarController* snackBars();
  DialogController* dialogs();
  LinkOpener* links() const { return links_; }
  bool narrow() const;
  QQmlPropertyMap* texts() const;

  void classBegin() override {}
  void componentComplete() override;

  // Tests and pages built outside a route view set these directly.
  void attach(core::StackRouter* router, core::RouteNode* node, SnackBarController* snackBars = nullptr,
              DialogController* dialogs = nullptr);

  // Whether the page is still shown: its item and its route are both alive.
  bool mounted() const;
  // Whether a route is still part of the router's tree.
  static bool routeOnStack(const core::StackRouter& router, const core::RouteNode& node);
  core::StackRouter* router() const { return router_; }
  core::ProviderContainer* container() const;
  const core::RouteValue* route() const { return node_ ? &node_->value() : nullptr; }
  template <class A>
  const A* args() const {
    const core::RouteValue* value = route();
    return value && value->args.hasValue() ? value->args.template as<A>() : nullptr;
  }

  // The translation of a key in the current locale.
  static QString tr(const QString& key, const QVariantMap& arguments = {});
  void toast(const QString& key);
  // Hands a failure the page does not handle to the application's error guard.
  static void passToErrorGuard(std::exception_ptr error);

  // Removes the keyboard focus from whatever field holds it.
  Q_INVOKABLE void clearFocus();
  // Back to the previous page.
  Q_INVOKABLE void goBack();
  QString dialogKind() const;
  QVariantMap dialog() const;
  // Opens a dialog of this page in the window's dialog host, replacing the
  // page's open one. The dialog closes by itself (its buttons, Escape, a tap
  // outside) and at the latest when the page goes away.
  DialogState* showInfoDialog(const QString& kind, DialogState::Info info);
  DialogState* showConfirmDialog(const QString& kind, DialogState::Confirm confirm);
  // Closes the page's open dialog, if any.
  void closeDialog();
  DialogState* openDialog() const { return dialog_; }

  // Pushes a route without arguments ("SignIn1PhoneRoute").
  Q_INVOKABLE void open(const QString& routeName);
  // A link of the terms text: "TermsLink" opens the web site's terms,
  // "PrivacyLink" its privacy page; any other target does nothing.
  Q_INVOKABLE void openLegal(const QString& target);
  // A page of the web site ("/faq/..."); nothing without a web site address.
  void openWebsitePage(const QString& path);

 Q_SIGNALS:
  void pageChanged();
  void dialogChanged();
  void narrowChanged();
  void attached();

 protected:
  // Called once the router and the route are known.
  virtual void onAttached() {}
  // Entries kept with the route rather than the page: the route view may
  // build a page again while its route stays on the stack (when another
  // route is pushed or popped), and what was typed must survive that.
  void remember(const char* name, const QVariant& value);
  QVariant recall(const char* name) const;
  // The route the page shows, which outlives the page while it is on the stack.
  core::RouteNode* routeNode() const { return node_; }

 private Q_SLOTS:
  // The route view above the page was given its route or its router.
  void resolveRoute() { resolve(); }

 private:
  void resolve();
  void watchWindow();

  QPointer<QQuickItem> page_;
  QPointer<core::StackRouter> router_;
  QPointer<core::RouteNode> node_;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection windowWidth_;
  QMetaObject::Connection routeViewNode_;
  QMetaObject::Connection routeViewRouter_;
  DialogState* track(const QString& kind, DialogState* dialog);

  QPointer<SnackBarController> snackBars_;
  QPointer<DialogController> dialogs_;
  LinkOpener* links_;
  SnackBarController* ownSnackBars_ = nullptr;
  DialogController* ownDialogs_ = nullptr;
  bool attached_ = false;
  QString dialogKind_;
  QPointer<DialogState> dialog_;
};

}  // namespace quorvel
