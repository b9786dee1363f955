// A gamepad the end-to-end tests press from outside the real game, where no uinput device can
// make a real one. Loaded with LD_PRELOAD, it plugs in one of SDL's virtual joysticks (laid out
// as a game controller, so its buttons are SDL's controller buttons) right after the game starts
// SDL's game controller support, and then taps its buttons as a test names them, one name a line
// ("a", "b", "start", "back", "leftshoulder", "dpdown": SDL's own names), into the FIFO that
// VELLICOR_E2E_PAD names. Each tap holds the button for a few frames and lets go.
//
// The game must take pad events without the window's focus (SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS
// in its environment): an Xvfb without a window manager gives no window the focus.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <SDL.h>

namespace {

void tap_buttons_from(std::string fifo, SDL_Joystick* pad) {
  using namespace std::chrono_literals;
  for (;;) {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // waits for the test to write
    if (fd < 0) return;
    std::string line;
    char c = 0;
    for (;;) {
      const ssize_t n = ::read(fd, &c, 1);
      if (n <= 0) break;  // the writer closed: open again for the next
      if (c != '\n') {
        line.push_back(c);
        continue;
      }
      const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(line.c_str());
      line.clear();
      if (button == SDL_CONTROLLER_BUTTON_INVALID) continue;
      // SDL's joystick calls lock its joysticks: safe from this thread.
      // Held for many frames, so that even a loaded machine's slow frame sees it.
      SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
      std::this_thread::sleep_for(200ms);
      SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
      std::this_thread::sleep_for(100ms);
    }
    ::close(fd);
  }
}

}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags) {
  using Init = int (*)(Uint32);
  static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
  const int status = real != nullptr ? real(flags) : -1;
  static bool attached = false;
  const char* fifo = std::getenv("VELLICOR_E2E_PAD");
  if (status != 0 || (flags & SDL_INIT_GAMECONTROLLER) == 0 || attached || fifo == nullptr)
    return status;
  attached = true;
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (pad != nullptr) std::thread(tap_buttons_from, std::string(fifo), pad).detach();
  return status;
}
