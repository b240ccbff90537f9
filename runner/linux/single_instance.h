#pragma once

#include <string>

namespace quorvel {

// Keeps the program to one instance per user. The first start holds a lock
// file and listens on a local socket, both in a folder only the user can
// enter ($XDG_RUNTIME_DIR/quorvel, else /tmp/quorvel-<uid>). A second start
// finds the lock taken, asks the first over the socket to raise its window
// and ends. Connections from other users are refused.
class SingleInstance {
 public:
  enum class Role {
    kFirst,      // this process holds the lock and listens
    kSecond,     // another process holds the lock
    kUnguarded,  // no safe folder or lock: runs as a first instance without a guard
  };

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role Acquire();

  // Second start: asks the running instance to raise its window and returns
  // its answer ("raised", "pending"), or an empty string without one.
  std::string AskToRaise();

  // First instance: the listening socket, -1 without one.
  int listen_fd() const { return listen_fd_; }

  // First instance: takes one waiting request. `handler` gets the command
  // ("raise") and returns the answer, which goes back to the caller.
  template <typename Handler>
  void ServeOne(Handler&& handler) {
    std::string command;
    const int client = AcceptRequest(command);
    if (client < 0) return;
    Answer(client, handler(command));
  }

  // Why the guard could not be set up (for kUnguarded).
  const std::string& error() const { return error_; }
  const std::string& folder() const { return folder_; }

 private:
  bool PrepareFolder();
  bool Listen();
  int AcceptRequest(std::string& command);
  void Answer(int client, const std::string& answer);

  std::string folder_;
  std::string lock_path_;
  std::string socket_path_;
  std::string error_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
};

}  // namespace quorvel
