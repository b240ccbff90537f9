#pragma once

#include <functional>

namespace quorvel::devserver {

class DevServer;
class HttpRequest;

// The sign-in, user and token refresh endpoints of the core API, with the
// member routes below: a phone signs in with the code "123456"; tokens are
// "token-1", "token-2", ... (each refresh hands out the next one and retires
// the old).
void installAuthRoutes(DevServer& server);

// What a signed-in member sends besides the account flows: recovery codes,
// analytics, post views, video watch events, and a protected ping. A request
// is signed in when `signedIn` says so.
void installMemberRoutes(DevServer& server, std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
