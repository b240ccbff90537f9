/*
 * Checks which scanned texts yield an invitation code: the text must begin with the given site's
 * address and its download path, and carry a code that is not empty.
 */
#include "features/account/invitation_qr.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

TEST(InvitationQr, OnlyTheWebSitesDownloadLinkCarriesACode) {
  const QString site = QStringLiteral("https://quorvel.example");
  struct Case {
    const char* text;
    std::optional<QString> code;
  };
  const Case cases[] = {
      {"https://quorvel.example/qr-download?code=ABC123", QStringLiteral("ABC123")},
      {"https://quorvel.example/qr-download?code=ABC123&lang=fr", QStringLiteral("ABC123")},
      {"https://quorvel.example/qr-download?lang=fr&code=X9&code=Y8", QStringLiteral("X9")},
      {"https://quorvel.example/qr-download", std::nullopt},
      {"https://quorvel.example/qr-download?code=", std::nullopt},
      {"https://elsewhere.example/qr-download?code=ABC123", std::nullopt},
      {"https://quorvel.example/other?code=ABC123", std::nullopt},
      {"see https://quorvel.example/qr-download?code=ABC123", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseInvitationCodeFromQr(QString::fromLatin1(c.text), site), c.code) << c.text;
  }
  // With an empty site the bare path would otherwise match as a prefix, so this case needs its own
  // refusal.
  EXPECT_EQ(parseInvitationCodeFromQr(QStringLiteral("/qr-download?code=A"), QString()), std::nullopt)
      << "without a web site address nothing is accepted";
}

}  // namespace
