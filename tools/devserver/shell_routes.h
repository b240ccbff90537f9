#pragma once

namespace quorvel::devserver {

class DevServer;

// What the application shell's pages call: the analytics intake (POST
// /api/analytics answers 200 and keeps nothing but the request log).
void installShellRoutes(DevServer& server);

// Everything the backend serves when it runs for the client: the seed
// member accounts sign in and register, and what members send besides is
// accepted with their tokens.
void installRunRoutes(DevServer& server);

}  // namespace quorvel::devserver
