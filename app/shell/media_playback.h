#pragma once

#include <stdexcept>

namespace quorvel {

class MediaEngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Starts the media engine once per process and makes it the video player's
// back end. Fails (after printing the engine's error) when it cannot start.
void initMediaPlayback();

// Whether the media engine has been started and registered.
bool mediaPlaybackReady();

}  // namespace quorvel
