#pragma once

class QWindow;

namespace quorvel {

// Asks the window manager to draw a window's frame dark or light. On X11 this
// is the _GTK_THEME_VARIANT property that GNOME's and KDE's window managers
// read; other platforms keep their own frame.
class WindowFrameTheme {
 public:
  // Sets the frame's variant; true when the platform took it.
  static bool apply(QWindow& window, bool dark);
};

}  // namespace quorvel
