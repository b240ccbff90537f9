#pragma once

#include <QObject>

namespace quorvel {

// The application's binding to the UI toolkit: it holds the first frame back
// while anything defers it, and announces when the frame may be drawn.
class UiBinding : public QObject {
  Q_OBJECT

 public:
  // The binding of this process, created on first use (start-up step 1).
  static UiBinding& ensureInitialized();

  void deferFirstFrame();
  void allowFirstFrame();
  int deferrals() const { return deferrals_; }
  bool firstFrameAllowed() const { return everDeferred_ && deferrals_ == 0; }

 Q_SIGNALS:
  // Emitted when the last deferral is released.
  void firstFrameReleased();

 private:
  int deferrals_ = 0;
  bool everDeferred_ = false;
};

// Holds the first frame back until removeSplash; one process-wide hold.
void preserveSplash(UiBinding& binding);
// Releases the hold once; later calls do nothing.
void removeSplash();

}  // namespace quorvel
