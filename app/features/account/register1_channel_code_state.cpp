/*
 * Takes the two halves of a channel code as they are typed, normalizes them and validates the
 * joined code with the server. Edits go through setGroups, which stores, remembers and announces
 * both halves together, and a completed entry submits itself. A valid code travels to the phone
 * page in its route arguments; an invalid one and a failed request show the same message. busy_
 * holds off a second submission while one runs.
 */
#include "features/account/register1_channel_code_state.h"

#include "core/async/unawaited.h"
#include "data/api/api_client.h"
#include "features/account/channel_code_validation.h"
#include "core/router/stack_router.h"
#include "env/navigation/app_routes.h"

#include <QRegularExpression>

namespace quorvel {

Register1ChannelCodeState::Register1ChannelCodeState(QObject* parent) : AccountPageState(parent) {}

void Register1ChannelCodeState::onAttached() {
  // Values not remembered yet arrive as empty strings, so a first visit starts with empty fields.
  setGroups(recall("groupOne").toString(), recall("groupTwo").toString());
}

bool Register1ChannelCodeState::canSubmit() const {
  return isChannelCodeGroup(groupOne_) && isChannelCodeGroup(groupTwo_);
}

void Register1ChannelCodeState::setGroups(const QString& one, const QString& two) {
  groupOne_ = one;
  groupTwo_ = two;
  remember("groupOne", one);
  remember("groupTwo", two);
  Q_EMIT groupsChanged();
}

void Register1ChannelCodeState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

void Register1ChannelCodeState::editGroupOne(const QString& text) {
  static const QRegularExpression prefix(QStringLiteral("^[Cc]-"));
  static const QRegularExpression whole(QStringLiteral("^[A-HJ-NP-Z2-9]{8}$"));
  QString normal = text;
  // The prefix goes before the hyphens: C is itself a code character and, without its hyphen,
  // would count as part of the code. "c-ab3d-ef5g" becomes "AB3DEF5G" and splits into "AB3D" and
  // "EF5G".
  normal.replace(prefix, QString());
  normal.remove(QLatin1Char('-'));
  normal = normal.toUpper();
  if (normal.size() == 8 && whole.match(normal).hasMatch()) {
    // A whole code pasted into the first field.
    setGroups(normal.left(4), normal.mid(4));
    Q_EMIT focusCleared();
    submit();
    return;
  }
  setGroups(normal, groupTwo_);
  if (normal.size() == 4) Q_EMIT focusGroupTwo();
}

void Register1ChannelCodeState::editGroupTwo(const QString& text) {
  QString normal = text;
  normal.remove(QLatin1Char('-'));
  normal = normal.toUpper();
  // Stored before submit runs, because submit reads the groups from the fields.
  setGroups(groupOne_, normal);
  if (normal.size() == 4 && isChannelCodeGroup(groupOne_)) {
    Q_EMIT focusCleared();
    submit();
  }
}

// Virtual, so the edit functions above start whatever a subclass submits.
void Register1ChannelCodeState::submit() {
  if (busy_) return;
  core::unawaited(submitChannelCodeSignUp(), QStringLiteral("Sign-up: "));
}

QCoro::Task<void> Register1ChannelCodeState::submitChannelCodeSignUp() {
  QPointer<Register1ChannelCodeState> self(this);
  core::ProviderContainer* container = this->container();
  if (!container) co_return;
  setBusy(true);
  // Joined now, so edits during the request do not change the code that is passed on.
  const QString code = groupOne_ + groupTwo_;
  try {
    auto validate = validateChannelCode(container->read(apiClientProvider), code);
    const bool valid = co_await std::move(validate);
    if (!self) co_return;
    // A page that still exists but is no longer mounted neither navigates nor shows a message; it
    // only drops busy.
    if (!mounted()) {
      setBusy(false);
      co_return;
    }
    if (valid) {
      if (router()) {
        core::unawaited(router()->push(Register2PhoneRoute(Register2PhoneRouteArgs{.channelCode = code})),
                        QStringLiteral("Sign-up: "));
      }
    } else {
      toast(QStringLiteral("19_1_signUp_ChannelCode_errorMessage"));
    }
  } catch (...) {
    if (!self) co_return;
    if (mounted()) toast(QStringLiteral("19_1_signUp_ChannelCode_errorMessage"));
  }
  setBusy(false);
}

}  // namespace quorvel
