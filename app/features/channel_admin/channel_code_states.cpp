/*
 * Shows, copies and renews a channel's invite code, and redeems a code typed by someone joining.
 * Both pages start static coroutines that hold the page through a QPointer, so a request can
 * outlive its page and its result is then not shown. Fetching and generating share one coroutine
 * that differs in the repository call and in the message on failure. Unexpected failures are
 * rethrown to the error guard after the page has been updated.
 */
#include "features/channel_admin/channel_code_states.h"

#include "core/http/request_error.h"
#include "data/services/channel_admin_services.h"
#include "env/navigation/app_routes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace quorvel {

QString channelCodeExpiryText(const QString& expiresAt, const QLocale& locale) {
  if (expiresAt.isEmpty()) return {};
  // Fractions of a second beyond milliseconds ("…00.000000Z") are dropped.
  static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
  QString text = expiresAt;
  // Four or more fraction digits are cut to three, so ".123456Z" becomes ".123Z"; a shorter
  // fraction does not match and stays as it is.
  text.replace(longFraction, QStringLiteral("\\1"));
  QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
  // Text that neither format can parse is shown as received rather than hidden.
  if (!at.isValid()) return expiresAt;
  // Converted before the day is taken, since the local date can differ: 2024-03-01T23:30:00Z at
  // UTC+1 reads "12:30 AM on", then "Saturday, 2nd March 2024" on the next line.
  at = at.toLocalTime();
  const int day = at.date().day();
  const int last = day % 10;
  // 11 to 13 are tested before the last digit, so 12 gives "12th" while 22 gives "22nd".
  const QString suffix = (day >= 11 && day <= 13) ? QStringLiteral("th")
                         : last == 1              ? QStringLiteral("st")
                         : last == 2              ? QStringLiteral("nd")
                         : last == 3              ? QStringLiteral("rd")
                                                  : QStringLiteral("th");
  return QStringLiteral("This code expires at ") + locale.toString(at.time(), QStringLiteral("hh:mm AP")).toUpper() +
         QStringLiteral(" on\n") + locale.toString(at.date(), QStringLiteral("dddd")) + QStringLiteral(", ") +
         QString::number(day) + suffix + QLatin1Char(' ') + locale.toString(at.date(), QStringLiteral("MMMM")) +
         QLatin1Char(' ') + QString::number(at.date().year());
}

QString channelCodeCopyText(const ChannelCodeModel& code, const QLocale& locale) {
  const QString expiry = channelCodeExpiryText(code.expiresAt(), locale);
  // Without an expiry the code stands alone, with no trailing line break.
  return expiry.isEmpty() ? code.shownCode() : code.shownCode() + QLatin1Char('\n') + expiry;
}

void ChannelInviteCodeState::onAttached() {
  const auto* a = args<ChannelInviteCodeRouteArgs>();
  core::ProviderContainer* c = container();
  if (!a || !c) return;
  channelId_ = a->channelId();
  channelName_ = a->channelName();
  Q_EMIT codeChanged();
  run(fetch(this, c, channelId_, false));
}

QCoro::Task<void> ChannelInviteCodeState::fetch(QPointer<ChannelInviteCodeState> self,
                                                core::ProviderContainer* container, QString channelId,
                                                bool generate) {
  // The container is used before the first suspension only; the shared pointer then keeps the
  // repository alive through the request.
  std::shared_ptr<ChannelAdminRemoteRepository> repository = container->read(channelAdminRemoteRepositoryProvider);
  std::optional<ChannelCodeModel> previous = self ? self->code_ : std::nullopt;
  try {
    auto request = generate ? repository->generateCode(channelId) : repository->fetchCode(channelId);
    ChannelCodeModel code = co_await std::move(request);
    // A page closed during the request has nothing to update, so the answer is dropped.
    if (!self) co_return;
    self->code_ = code;
    self->loading_ = false;
    Q_EMIT self->codeChanged();
  } catch (...) {
    if (self) {
      // The previous code is still the channel's: show it again.
      self->code_ = previous;
      self->loading_ = false;
      Q_EMIT self->codeChanged();
      if (generate) self->snackBars()->showToastMessage(QStringLiteral("A new code could not be made. The code above still works."));
    }
    // Rethrown even when the page is gone, so that run() can pass the failure to the error guard.
    throw;
  }
}

void ChannelInviteCodeState::copyCode() {
  // Guards the dereference of `code_` below, as no code may have arrived yet.
  if (!hasCode()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(channelCodeCopyText(*code_));
  if (mounted()) snackBars()->showSnackMessage(text(QStringLiteral("4_1_common_labels_and_buttons_common_textCopied_snackBar")));
}

void ChannelInviteCodeState::generateNewCode() {
  QPointer<ChannelInviteCodeState> self(this);
  core::ProviderContainer* c = container();
  showConfirmDialog(
      QStringLiteral("newCode"),
      DialogState::Confirm{
          .title = text(QStringLiteral("13_1_confirm_delete_account_account_deleteConfirm_pageTitle")),
          .text = text(QStringLiteral("6_5_channels_page_view_channel_as_admin_channel_invite_getChannelCode_confirmNewCode")),
          .cancelLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
          .confirmLabel = text(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
          .onConfirm =
              [self, c](DialogState& dialog) {
                // The dialog closes first, whether or not the page behind it still exists. The
                // request starts here, so cancelling leaves the present code untouched.
                dialog.close();
                if (!self || !c) return;
                self->loading_ = true;
                Q_EMIT self->codeChanged();
                run(fetch(self, c, self->channelId_, true));
              },
          .destructive = true});
}

void ChannelCodeJoinState::submit() {
  core::ProviderContainer* c = container();
  if (busy() || !c || !canSubmit()) return;
  // Set before the coroutine starts, so a second submit during the request returns at the check
  // above.
  setBusy(true);
  ChannelAdminPageState::run(redeem(this, c, groupOne() + groupTwo()));
}

QCoro::Task<void> ChannelCodeJoinState::redeem(QPointer<ChannelCodeJoinState> self, core::ProviderContainer* container,
                                               QString code) {
  std::shared_ptr<ChannelAdminRemoteRepository> repository = container->read(channelAdminRemoteRepositoryProvider);
  std::exception_ptr failure;
  QString message;
  try {
    auto request = repository->redeemCode(code);
    co_await std::move(request);
  } catch (const core::RequestError& error) {
    // Status 409 alone is not enough: the body must also carry the "already_member" code,
    // otherwise the general message is shown.
    const bool alreadyMember = error.status() == 409 && error.data().isObject() &&
                               error.data().toObject().value(QStringLiteral("error_code")).toString() ==
                                   QLatin1String("already_member");
    message = alreadyMember ? QStringLiteral("19_1_signUp_ChannelCode_alreadyAMember")
                            : QStringLiteral("19_1_signUp_ChannelCode_errorMessage");
  } catch (...) {
    message = QStringLiteral("19_1_signUp_ChannelCode_errorMessage");
    // Kept for later so the page can show its message first. A RequestError is not kept, as its
    // message is the whole handling.
    failure = std::current_exception();
  }
  if (self && self->mounted()) {
    // An empty message means that the redemption succeeded, since both handlers set one.
    if (message.isEmpty()) {
      core::StackRouter* router = self->router();
      if (router) router->popWithResult(true);
      // Busy stays set on this path, so a further submit does nothing while the page closes.
      co_return;
    }
    self->toast(message);
    self->setBusy(false);
  }
  // Outside the page check, so an unexpected failure is reported even after the page has gone.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvel
