#pragma once

namespace quorvel::devserver {

class DevServer;

// The sign-in, user, token refresh, recovery-code, analytics and post-view
// endpoints of the core API: a phone signs in with the code "123456"; tokens are "token-1",
// "token-2", ... (each refresh hands out the next one and retires the old).
void installAuthRoutes(DevServer& server);

}  // namespace quorvel::devserver
