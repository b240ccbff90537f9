/*
 * Accepts a scanned text by its opening address, then takes the code out by pattern and returns it
 * as written, without percent-decoding.
 */
#include "features/account/invitation_qr.h"

#include <QRegularExpression>

namespace quorvel {

std::optional<QString> parseInvitationCodeFromQr(const QString& text, const QString& websiteBase) {
  // An empty base would leave only the path to compare, so it is refused first.
  if (websiteBase.isEmpty() || !text.startsWith(websiteBase + QStringLiteral("/qr-download"))) return std::nullopt;
  // At least one character is required: "code=AB12&x=1" gives "AB12", "code=&x=1" gives nothing.
  static const QRegularExpression code(QStringLiteral("code=([^&]+)"));
  const QRegularExpressionMatch match = code.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

}  // namespace quorvel
