#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace quorvel {

class AccountPageState;
class ScanBusyFlag;

// How long the scan page stays busy after each outcome.
inline constexpr std::chrono::milliseconds kScanPause{1000};

// Handles the text of a scanned invitation QR code. `context` is the scan page's state (its router, its container,
// whether it is still shown, its toasts); `scanBusy` is the page's busy flag,
// which the page has already set. Either may be released while this runs.
//
// - No invitation code in the text: the toast
//   "11_5_scan_qr_code_invite_QRCodeInvalid_snackBar" at once, `scanBusy`
//   false after 1 s.
// - A code that isValidInvitation accepts: after 1 s the scan page's route is
//   replaced by Register2PhoneRoute with the code as `inviteCode`, then
//   `scanBusy` false. When the scan page's route is no longer the top of the
//   stack by then, nothing is replaced (the page the person went to stays).
// - A code it refuses: after 1 s `scanBusy` false, the whole stack replaced by
//   LandingRoute and, when the scan page was still shown, the toast
//   "11_5_scan_qr_code_invite_invalidInvitaton_snackBar" in the window's
//   snack-bar host.
//
// The 1 s waits run on the application clock and are not cancelled when the
// page goes away; the caller runs the task without awaiting it.
QCoro::Task<void> handleScannedCode(AccountPageState* context, QString text, ScanBusyFlag* scanBusy);

// The platform's haptic feedback on a scan. Desktop computers have none: this
// is a hook that does nothing.
void scanHapticFeedback();

}  // namespace quorvel
