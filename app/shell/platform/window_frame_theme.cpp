/*
 * Marks an X11 window as dark or light over the connection Qt already holds, using libxcb
 * functions looked up at run time. The function table is filled once; after that each call looks
 * up two atoms, writes the property and flushes. Without X11 the call returns false and leaves the
 * window alone.
 */
#include "shell/platform/window_frame_theme.h"

#include <QGuiApplication>
#include <QWindow>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quorvel {

namespace {

// The few libxcb calls needed, taken from the copy that Qt's X11 platform
// already loaded (nothing is loaded when it is not in use).
struct XcbAtomCookie {
  unsigned int sequence;
};
// Read in place through libxcb's pointer, so field order and widths must match the library's own
// reply.
struct XcbAtomReply {
  std::uint8_t response_type;
  std::uint8_t pad0;
  std::uint16_t sequence;
  std::uint32_t length;
  std::uint32_t atom;
};
struct XcbVoidCookie {
  unsigned int sequence;
};

struct Xcb {
  XcbAtomCookie (*internAtom)(void*, std::uint8_t, std::uint16_t, const char*) = nullptr;
  XcbAtomReply* (*internAtomReply)(void*, XcbAtomCookie, void**) = nullptr;
  XcbVoidCookie (*changeProperty)(void*, std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                  std::uint8_t, std::uint32_t, const void*) = nullptr;
  int (*flush)(void*) = nullptr;

  // RTLD_NOLOAD gives null unless the library is already in the process. True requires all four
  // symbols, so callers need no null checks.
  bool load() {
    void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return false;
    internAtom = reinterpret_cast<decltype(internAtom)>(::dlsym(library, "xcb_intern_atom"));
    internAtomReply = reinterpret_cast<decltype(internAtomReply)>(::dlsym(library, "xcb_intern_atom_reply"));
    changeProperty = reinterpret_cast<decltype(changeProperty)>(::dlsym(library, "xcb_change_property"));
    flush = reinterpret_cast<decltype(flush)>(::dlsym(library, "xcb_flush"));
    // The handle stays open: the library is Qt's and lives as long as it does.
    return internAtom && internAtomReply && changeProperty && flush;
  }

  // The 0 argument lets the server create a missing atom. The caller owns the reply, hence the
  // free; no reply gives 0.
  std::uint32_t atom(void* connection, const char* name) const {
    XcbAtomReply* reply = internAtomReply(
        connection, internAtom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return 0;
    const std::uint32_t value = reply->atom;
    std::free(reply);
    return value;
  }
};

constexpr std::uint8_t kPropModeReplace = 0;

}  // namespace

bool WindowFrameTheme::apply(QWindow& window, bool dark) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  static Xcb xcb;
  // Runs once, after the X11 check, and its result holds for the rest of the process.
  static const bool loaded = xcb.load();
  if (!loaded) return false;
  void* connection = x11->connection();
  const std::uint32_t property = xcb.atom(connection, "_GTK_THEME_VARIANT");
  const std::uint32_t utf8String = xcb.atom(connection, "UTF8_STRING");
  if (property == 0 || utf8String == 0) return false;
  const char* variant = dark ? "dark" : "light";
  // Format 8 counts the length in bytes without the terminator: 4 for "dark", 5 for "light".
  xcb.changeProperty(connection, kPropModeReplace, static_cast<std::uint32_t>(window.winId()), property,
                     utf8String, 8, static_cast<std::uint32_t>(std::strlen(variant)), variant);
  // Requests are buffered until flushed. True means the request was issued, not that a window
  // manager acted on it.
  xcb.flush(connection);
  return true;
#else
  (void)window;
  (void)dark;
  return false;
#endif
}

}  // namespace quorvel
