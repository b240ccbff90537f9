/*
 * Opens a loopback listener on a port the system picks, then starts two connects to it to use up
 * its queue. The constructor reports no error itself: a failed setup leaves listener_ at -1 and
 * port_ at 0. The destructor closes whatever was opened.
 */
#include "devserver/silent_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel::devserver {

namespace {
sockaddr_in loopback(quint16 port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}
}  // namespace

SilentPort::SilentPort() {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return;
  // Port 0 lets bind choose a free port, which getsockname then writes back into address.
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof(address);
  // A backlog of zero holds one finished handshake; the fillers take it.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 0) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    return;
  }
  listener_ = listener;
  port_ = ntohs(address.sin_port);
  for (int& filler : fillers_) {
    // Non-blocking, so that a connect left without an answer returns at once instead of stalling
    // the constructor.
    filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (filler < 0) continue;
    const sockaddr_in target = loopback(port_);
    ::connect(filler, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
  }
}

SilentPort::~SilentPort() {
  for (int filler : fillers_) {
    if (filler >= 0) ::close(filler);
  }
  if (listener_ >= 0) ::close(listener_);
}

QUrl SilentPort::baseUrl() const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(port_);
  return url;
}

}  // namespace quorvel::devserver
