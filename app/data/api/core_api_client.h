#pragma once

#include "core/http/http_client.h"
#include "core/providers/ref.h"

#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

// The Authorization value of a token: "Bearer " and the token, unless the
// token already starts with "Bearer ", which is sent as it stands.
QByteArray bearerValue(const QString& token);

// The headers of the core, messaging and messenger clients.
QList<core::HttpClient::Header> apiHeaders(const std::optional<QString>& token);

// The deadlines of the supporter and messaging clients: their requests are
// given up after 8 s, the time their services allow a request on a working
// network (a service that knows the device is offline shortens it to 3 s).
inline constexpr core::HttpDeadlines kEightSecondDeadlines{std::chrono::seconds(8), std::chrono::seconds(8),
                                                          std::chrono::seconds(8)};

// A new core client on BASE_URL, with or without a token. No interceptor of
// the application; with DEBUG_CORE_API the request logger with every switch
// on. The token interceptor sends its retries and the refresh through these.
std::shared_ptr<core::HttpClient> coreApiClient(const std::optional<QString>& token);

// Ties a client to the provider that built it: a rebuild closes it (requests
// under way still finish, new ones go to the new client); the disposal of the
// whole container also aborts what is under way, so that no request started
// without an awaiter keeps the client and its chain alive past the end.
void closeClientWith(const core::Ref& ref, const std::shared_ptr<core::HttpClient>& client);

}  // namespace quorvel
