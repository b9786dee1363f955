// A gamepad plugged in, from outside the game, where no uinput device can make a real one: loaded
// with LD_PRELOAD, it attaches one of SDL's virtual joysticks (laid out as a game controller)
// right after the program starts SDL's game controller support. SDL then counts a joystick, as
// with a pad in the USB port, and its event wait changes as it does for a real one.
#include <dlfcn.h>

#include <SDL.h>

extern "C" int SDL_InitSubSystem(Uint32 flags) {
  using Init = int (*)(Uint32);
  static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
  const int status = real != nullptr ? real(flags) : -1;
  static bool attached = false;
  if (status == 0 && (flags & SDL_INIT_GAMECONTROLLER) != 0 && !attached) {
    attached = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0) >= 0;
  }
  return status;
}
