#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The invitation code of a scanned QR text: the text must begin with the web
// site's base address followed by "/qr-download"; the code is the first
// "code=" value up to the next "&". Any other text has no code.
std::optional<QString> parseInvitationCodeFromQr(const QString& text, const QString& websiteBase);

}  // namespace quorvel
