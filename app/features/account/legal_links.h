#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The web site's base address: the configuration key WEBSITE_URL, empty when
// the configuration has none.
QString websiteBaseUrl();

// The address of a page of the web site ("/terms/"): the base address
// followed by the path; none without a web site address.
std::optional<QString> websitePageAddress(const QString& path);

// The address a link of the terms text opens: "TermsLink" the terms,
// "PrivacyLink" the privacy page; none for any other target.
std::optional<QString> legalLinkAddress(const QString& target);

}  // namespace quorvel
