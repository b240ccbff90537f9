#pragma once

#include <stdexcept>

namespace quorvel {

class MediaEngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes the media engine the video player's back end. The engine's library
// is not loaded here: it is loaded and started at its first use (see
// startMediaEngine), so that start-up neither waits for it nor maps it.
void initMediaPlayback();

// Whether the media engine has been made the video player's back end.
bool mediaPlaybackReady();

// Loads and starts the media engine once per process; later calls return at
// once. Fails (after printing the engine's error) when it cannot be loaded or
// cannot start, and then tries again at the next call. `library` names the
// engine's shared library; the default is the system's. Safe to call from
// any thread.
void startMediaEngine(const char* library = nullptr);

// Whether the media engine has been loaded and started.
bool mediaEngineStarted();

}  // namespace quorvel
