/*
 * Decides by a lock on a file in a private folder which start is the first, and carries a one-line
 * request and its answer over a Unix socket beside that file. Acquire has to come first, since it
 * chooses the folder and fills in the paths that the other calls use. After it, a second start
 * calls AskToRaise, while the first takes connections with AcceptRequest and replies with Answer.
 * The lock decides the role, not the socket, and only the lock's holder removes or binds the
 * socket path.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvel {

namespace {

constexpr int kAnswerTimeoutMs = 5000;    // a second start waits this long for the first
constexpr int kConnectTimeoutMs = 2000;   // the first may still be setting up its socket
constexpr int kRequestTimeoutMs = 500;    // the first waits this long for a request's line
constexpr char kRaiseCommand[] = "raise";

// The monotonic clock keeps the deadlines right when the system time is changed meanwhile.
long long NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A folder that only this user can use: a real directory (not a link),
// owned by the user, closed to group and others.
bool IsPrivateFolder(const std::string& path, std::string& why) {
  struct stat info {};
  // lstat does not follow a link, so a link at this path fails the directory test below, even if
  // it leads to a directory.
  if (::lstat(path.c_str(), &info) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    why = path + " is not a directory";
    return false;
  }
  if (info.st_uid != ::getuid()) {
    why = path + " belongs to another user";
    return false;
  }
  // Any permission bit for group or others is enough to refuse: 0700 passes, 0750 does not.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    why = path + " is open to other users";
    return false;
  }
  return true;
}

bool MakePrivateFolder(const std::string& path, std::string& why) {
  // A folder that already exists is no error here, because the check below decides whether it may
  // be used.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  return IsPrivateFolder(path, why);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero: with Linux's 108 bytes in sun_path, 107
  // characters fit and 108 do not.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsThisUser(int fd) {
  // The kernel fills in these credentials, so they do not depend on anything the peer sends.
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == ::getuid();
}

// Reads one line (without its newline) until the deadline; empty on failure.
std::string ReadLine(int fd, int timeout_ms) {
  std::string line;
  // One deadline covers the whole line, so a peer that sends byte by byte cannot stretch it: with
  // a timeout of 500 ms and 200 ms gone, the next poll waits at most 300 ms.
  const long long deadline = NowMs() + timeout_ms;
  char buffer[64];
  // The size is tested before each read, so 256 bytes or more without a newline end the loop and
  // give an empty result.
  while (line.size() < 256) {
    const long long left = deadline - NowMs();
    if (left <= 0) return {};
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) return {};
    line.append(buffer, static_cast<size_t>(count));
    const auto end = line.find('\n');
    if (end != std::string::npos) return line.substr(0, end);
  }
  return {};
}

bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which would end the
    // process by default. send may take only a part, so the next round goes on from `written`.
    const ssize_t count = ::send(fd, text.data() + written, text.size() - written, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    // Still holding the lock: nobody else owns this socket path.
    ::unlink(socket_path_.c_str());
  }
  // Closing the descriptor releases the lock, so it comes last: a start that got the lock earlier
  // could have its new socket file removed by the unlink above.
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool SingleInstance::PrepareFolder() {
  std::vector<std::string> candidates;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string why;
  if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, why)) {
    candidates.push_back(std::string(runtime) + "/quorvel");
  }
  candidates.push_back("/tmp/quorvel-" + std::to_string(::getuid()));
  sockaddr_un address{};
  for (const std::string& candidate : candidates) {
    // The length is tested before the folder is made, so a candidate with too long a path leaves
    // no folder behind and the next one is tried.
    if (!FillAddress(candidate + "/instance.sock", address)) {
      why = candidate + " is too long a path for a socket";
      continue;
    }
    if (MakePrivateFolder(candidate, why)) {
      folder_ = candidate;
      lock_path_ = candidate + "/instance.lock";
      socket_path_ = candidate + "/instance.sock";
      return true;
    }
  }
  error_ = why;
  return false;
}

SingleInstance::Role SingleInstance::Acquire() {
  if (!PrepareFolder()) return Role::kUnguarded;
  // O_CLOEXEC keeps a program started from here from inheriting the descriptor, and with it the
  // lock. O_NOFOLLOW refuses a link in place of the lock file.
  lock_fd_ = ::open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ < 0) {
    error_ = lock_path_ + ": " + std::strerror(errno);
    return Role::kUnguarded;
  }
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno.
    const int reason = errno;
    ::close(lock_fd_);
    lock_fd_ = -1;
    if (reason == EWOULDBLOCK) return Role::kSecond;
    error_ = lock_path_ + ": " + std::strerror(reason);
    return Role::kUnguarded;
  }
  if (!Listen()) return Role::kUnguarded;
  return Role::kFirst;
}

bool SingleInstance::Listen() {
  sockaddr_un address{};
  FillAddress(socket_path_, address);
  // A socket left by an instance that ended without cleaning up.
  ::unlink(socket_path_.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // bind creates the socket file with the permissions the umask leaves, so group and others are
  // shut out from the moment it exists.
  const mode_t previous = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::umask(previous);
  if (!bound || ::listen(fd, 8) != 0) {
    error_ = socket_path_ + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  listen_fd_ = fd;
  return true;
}

std::string SingleInstance::AskToRaise() {
  sockaddr_un address{};
  if (!FillAddress(socket_path_, address)) return {};
  // The first start takes the lock before it listens, so a second one can arrive in between. It
  // tries again about every 20 ms, with a new socket each time, until this deadline.
  const long long connect_deadline = NowMs() + kConnectTimeoutMs;
  int fd = -1;
  while (true) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) break;
    const int reason = errno;
    ::close(fd);
    fd = -1;
    // Not listening yet (or any more): try again for a little while.
    if ((reason != ECONNREFUSED && reason != ENOENT && reason != EAGAIN) || NowMs() >= connect_deadline) {
      return {};
    }
    ::poll(nullptr, 0, 20);
  }
  std::string answer;
  // Only the user's own instance is told anything.
  if (PeerIsThisUser(fd) && WriteAll(fd, std::string(kRaiseCommand) + "\n")) {
    answer = ReadLine(fd, kAnswerTimeoutMs);
  }
  ::close(fd);
  return answer;
}

// Returns a connected client that must go to Answer, which closes it. On -1 there is nothing left
// to close: a connection from another user, or one whose line is late or not "raise", has been
// closed here without an answer.
int SingleInstance::AcceptRequest(std::string& command) {
  if (listen_fd_ < 0) return -1;
  const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return -1;
  if (!PeerIsThisUser(client)) {
    ::close(client);
    return -1;
  }
  command = ReadLine(client, kRequestTimeoutMs);
  if (command != kRaiseCommand) {
    ::close(client);
    return -1;
  }
  return client;
}

void SingleInstance::Answer(int client, const std::string& answer) {
  WriteAll(client, answer + "\n");
  ::close(client);
}

}  // namespace quorvel
