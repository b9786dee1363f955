// wm_close WINDOW_ID: asks an X window to close the way a window manager's close button does, by
// sending it the WM_PROTOCOLS client message WM_DELETE_WINDOW. The e2e tests run under a bare
// Xvfb with no window manager, so nothing else would send it. Exit status 0 when the message was
// sent, 1 on a bad argument or an unreachable display, 2 when the window does not take part in
// the protocol.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool supports_delete(Display* display, Window window, Atom delete_atom) {
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, window, &protocols, &count) == 0) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || protocols[i] == delete_atom;
  XFree(protocols);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wm_close WINDOW_ID\n");
    return 1;
  }
  char* end = nullptr;
  const unsigned long id = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0' || id == 0) {
    std::fprintf(stderr, "wm_close: not a window id: %s\n", argv[1]);
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wm_close: cannot open display\n");
    return 1;
  }
  const Window window = static_cast<Window>(id);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (!supports_delete(display, window, delete_window)) {
    std::fprintf(stderr, "wm_close: window 0x%lx does not accept WM_DELETE_WINDOW\n", id);
    XCloseDisplay(display);
    return 2;
  }
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(delete_window);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
