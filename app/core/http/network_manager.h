#pragma once

class QNetworkAccessManager;

namespace quorvel::core {

// The one long-lived network access manager of the process (UI thread): every
// HTTP client sends through it, so connections are pooled and reused.
QNetworkAccessManager* sharedNetworkManager();

}  // namespace quorvel::core
