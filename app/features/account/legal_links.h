#pragma once

#include "shell/kit/url_launcher.h"

#include <QString>

namespace quorvel {

// The web site's base address: the configuration key WEBSITE_URL, empty when
// the configuration has none.
QString websiteBaseUrl();

// Opens a page of the web site ("/terms/") in the external browser when the
// platform says it can open it; otherwise, or without a web site address,
// nothing happens. Only http and https addresses are opened.
void openWebsitePage(const QString& path, UrlLauncher* launcher = nullptr);

// A link of the terms text: "TermsLink" opens the terms, "PrivacyLink" the
// privacy page; any other target does nothing.
void openLegalLink(const QString& target, UrlLauncher* launcher = nullptr);

}  // namespace quorvel
