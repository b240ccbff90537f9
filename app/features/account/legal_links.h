#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The web site's base address (the setting WEBSITE_URL, or the service's own
// site); empty before the configuration is loaded.
QString websiteBaseUrl();

// The address of a page of the web site ("/terms/"): the base address
// followed by the path; none without a web site address.
std::optional<QString> websitePageAddress(const QString& path);

// The address a link of the terms text opens: "TermsLink" the terms,
// "PrivacyLink" the privacy page; none for any other target.
std::optional<QString> legalLinkAddress(const QString& target);

}  // namespace quorvel
