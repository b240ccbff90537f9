#pragma once

namespace quorvel::devserver {

class DevServer;

// What the application shell's pages call: the analytics intake (POST
// /api/analytics answers 200 and keeps nothing but the request log).
void installShellRoutes(DevServer& server);

}  // namespace quorvel::devserver
