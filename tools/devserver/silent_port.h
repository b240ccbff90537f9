#pragma once

#include <QUrl>

#include <QtGlobal>

namespace quorvel::devserver {

// A loopback port that never takes a connection: it listens, but its tiny
// backlog is kept full and nothing is ever accepted, so the system drops
// every further connection attempt and the client waits for the connection
// until it gives up. What a server that cannot be reached looks like, for
// connect deadlines.
class SilentPort {
 public:
  SilentPort();
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  bool isListening() const { return listener_ >= 0; }
  quint16 port() const { return port_; }
  QUrl baseUrl() const;  // http://127.0.0.1:<port>

 private:
  int listener_ = -1;
  int fillers_[2] = {-1, -1};
  quint16 port_ = 0;
};

}  // namespace quorvel::devserver
