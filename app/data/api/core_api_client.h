#pragma once

#include "core/http/http_client.h"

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

}  // namespace quorvel
