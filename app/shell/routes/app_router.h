#pragma once

#include "core/providers/provider_container.h"
#include "core/router/stack_router.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

// The application's router: the route table with `AuthRouteGuard`, pages
// resolved to the QML page of the same name (a plain page naming the route
// until its feature provides one), and the orientation policy applied in its
// leaving form after a page has left the root stack.
class AppRouter final : public core::StackRouter {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("held by routerProvider")

 public:
  explicit AppRouter(core::ProviderContainer& container, QObject* parent = nullptr);

  // The QML page shown for a page type: its own file when the module has one,
  // else the placeholder page.
  static QUrl pageUrl(const QString& page);

  core::ProviderContainer& container() const { return container_; }

 protected:
  void didPopRootPage(const core::RouteNode& removed) override;

 private:
  core::ProviderContainer& container_;
};

// The application's router of a container (`routerProvider`).
std::shared_ptr<AppRouter> appRouter(core::ProviderContainer& container);

}  // namespace quorvel
