#pragma once

#include "core/providers/provider_subscription.h"
#include "core/router/route_value.h"
#include "data/models/user_model.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace quorvel {

// What the report and moderation pages share: translated labels, work whose
// failure goes to the error guard, pushing and popping routes, the signed-in
// user, and subscriptions that end with the page.
class ModerationPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using AccountPageState::AccountPageState;

  Q_INVOKABLE QString label(const QString& key, const QVariantMap& arguments = {}) const {
    return AccountPageState::tr(key, arguments);
  }
  // Pushes a member's profile: the own profile page for the signed-in user.
  Q_INVOKABLE void openProfile(const QString& userId);
  Q_INVOKABLE void openChannel(const QString& channelId);

  static void run(QCoro::Task<void> task);
  void push(core::RouteValue route);
  void popUntil(const QString& name);
  std::optional<UserModel> user() const;
  QString userId() const;

 protected:
  std::vector<core::ProviderSubscription> subscriptions_;
};

}  // namespace quorvel
