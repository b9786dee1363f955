/*
 * Feeds SDL with made-up input and reads back what SDL holds, for tests of the real event path.
 * Key, focus, pad button and quit events are pushed straight onto the queue, while a virtual pad
 * acts as a device whose changes SDL itself turns into events. Window events, the mouse warp and
 * the readbacks aim at the newest open window, found by its id. The virtual pad keeps its own hold
 * on joystick support from plugging in until it is destroyed.
 */
#include "support/sdl_events.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vellicor::testing {

namespace {

// Window ids count up from 1 in a process and are never reused.
SDL_Window* newest_window() {
  // Counting down makes the first hit the latest window still open: with 1 closed and 2 and 3
  // open, it returns 3. The search covers ids 1 to 64.
  for (Uint32 id = 64; id > 0; --id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

Uint32 newest_window_id() {
  SDL_Window* window = newest_window();
  return window != nullptr ? SDL_GetWindowID(window) : 0;
}

}  // namespace

// Pushing the event does not change SDL's array of held keys; a test that needs the key to read as
// held also calls set_sdl_key_state. False means the event was filtered out or could not be
// queued.
bool push_sdl_key_down(KeyCode key, bool repeat, bool alt) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.type = SDL_KEYDOWN;
  e.key.windowID = newest_window_id();
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
  e.key.keysym.sym = static_cast<SDL_Keycode>(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key));
  return SDL_PushEvent(&e) == 1;
}

bool push_sdl_key_up(KeyCode key) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.type = SDL_KEYUP;
  e.key.windowID = newest_window_id();
  e.key.state = SDL_RELEASED;
  e.key.keysym.sym = static_cast<SDL_Keycode>(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key));
  return SDL_PushEvent(&e) == 1;
}

void set_sdl_key_state(KeyCode key, bool down) {
  // SDL hands out its own array, for reading; no call sets it but a window system's events.
  int count = 0;
  auto* state = const_cast<Uint8*>(SDL_GetKeyboardState(&count));
  const SDL_Scancode sc = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key));
  // A key with no scancode in the current layout maps to SDL_SCANCODE_UNKNOWN and is ignored, and
  // count bounds the write to SDL's array.
  if (state != nullptr && sc > SDL_SCANCODE_UNKNOWN && sc < count) {
    state[sc] = down ? SDL_PRESSED : SDL_RELEASED;
  }
}

bool push_sdl_focus_lost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Window* window = newest_window();
  e.window.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
  return SDL_PushEvent(&e) == 1;
}

bool push_sdl_exposed() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_Window* window = newest_window();
  e.window.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
  return SDL_PushEvent(&e) == 1;
}

// For button events SDL's which field is the joystick's instance id, not its device index, so pad
// must be that id.
bool push_sdl_pad_button(int pad, PadButton button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = SDL_PRESSED;
  return SDL_PushEvent(&e) == 1;
}

// Pushes two events a pass, a stick move and a mouse move. The stick alternates between -20000 and
// 20000, starting negative, so successive values differ; the mouse position wraps at 1280 by 720.
void push_sdl_motion_noise(int pad, int count) {
  for (int i = 0; i < count; ++i) {
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.which = pad;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = static_cast<Sint16>(i % 2 != 0 ? 20000 : -20000);
    SDL_PushEvent(&stick);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEMOTION;
    mouse.motion.x = i % 1280;
    mouse.motion.y = i % 720;
    SDL_PushEvent(&mouse);
  }
}

// The warp goes through SDL's own mouse state rather than a hand-made event. Without a window it
// does nothing.
void move_sdl_mouse(int x, int y) {
  if (SDL_Window* window = newest_window()) SDL_WarpMouseInWindow(window, x, y);
}

QueuedEvents queued_sdl_events() {
  SDL_PumpEvents();  // what the devices have to say is queued first, as a fetch would see it
  std::vector<SDL_Event> queue(4096);
  // Peeking leaves the events queued for the code under test. At most 4096 are counted, and an
  // error returns a negative n, which skips the loop and leaves the counts as they started.
  const int n = SDL_PeepEvents(queue.data(), static_cast<int>(queue.size()), SDL_PEEKEVENT,
                               SDL_FIRSTEVENT, SDL_LASTEVENT);
  QueuedEvents out;
  for (int i = 0; i < n; ++i) {
    out.all += 1;
    switch (queue[static_cast<size_t>(i)].type) {
      case SDL_MOUSEMOTION:
      case SDL_JOYBALLMOTION:
      case SDL_CONTROLLERAXISMOTION:
      case SDL_CONTROLLERTOUCHPADMOTION:
      case SDL_CONTROLLERSENSORUPDATE:
      case SDL_FINGERMOTION:
        out.motion += 1;
        break;
      // Raw joystick axis events are tallied apart from motion, because one stick movement can be
      // reported both as a joystick event and as a controller event.
      case SDL_JOYAXISMOTION:
        out.joystick_axis += 1;
        break;
      default:
        break;
    }
  }
  return out;
}

// A mapped pad declares itself a game controller with SDL's full set of axes and buttons, so
// controller numbers serve directly as its raw indices. The other kind has an unknown type, two
// axes and three buttons.
VirtualPad::VirtualPad(bool mapped) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  if (mapped) {
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
  } else {
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 3;
    desc.name = "test stick without a layout";
  }
  plug_in(&desc, "");
}

// Here the mapping text decides which raw input acts as which control, so set and set_axis address
// the device's raw button and axis numbers.
VirtualPad::VirtualPad(const PadLayout& layout) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.name = "test pad with its own layout";
  plug_in(&desc, layout.mapping);
}

void VirtualPad::plug_in(const void* description, const std::string& layout) {
  // Counted by SDL: the pad keeps joystick support up for as long as it is plugged in, also
  // before the event pump starts it (a pad plugged in before the game).
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
  // Recorded as soon as the subsystem is up, so the destructor balances the start even if a later
  // step fails. In that case joystick_ stays null and the setters do nothing.
  started_ = true;
  const auto* desc = static_cast<const SDL_VirtualJoystickDesc*>(description);
  const int index = SDL_JoystickAttachVirtualEx(desc);
  if (index < 0) return;
  if (!layout.empty()) {
    // Before anything opens it as a controller: the layout is looked up then. A mapping's GUID
    // leaves out the name's checksum (its bytes 2 and 3), or SDL never matches it.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // Two hex digits make a byte, so bytes 2 and 3 are characters 4 to 7: a GUID beginning
    // ff00abcd becomes ff000000.
    for (int i = 4; i < 8; ++i) guid[i] = '0';
    SDL_GameControllerAddMapping((std::string(guid) + "," + desc->name + "," + layout).c_str());
  }
  // Setting virtual inputs needs an open handle. If opening fails, the device is detached again so
  // that no stray pad stays listed.
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) {
    SDL_JoystickDetachVirtual(index);
    return;
  }
  joystick_ = joystick;
  id_ = SDL_JoystickInstanceID(joystick);
}

// The joystick must be closed and detached while the subsystem is still up.
VirtualPad::~VirtualPad() {
  unplug();
  if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualPad::set(PadButton button, bool down) {
  if (joystick_ == nullptr) return;
  // SDL stores the new state and applies it at its next joystick update, which pumping events
  // triggers.
  SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), static_cast<int>(button),
                               down ? SDL_PRESSED : SDL_RELEASED);
}

// Both values must already fit -32768 to 32767, as they are not clamped here.
void VirtualPad::set_left_stick(int x, int y) {
  if (joystick_ == nullptr) return;
  auto* j = static_cast<SDL_Joystick*>(joystick_);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
}

void VirtualPad::set_left_trigger(int value) {
  if (joystick_ == nullptr) return;
  // SDL spreads a trigger's 0 .. 32767 over the joystick axis's whole range, as pads report it.
  const int raw = std::clamp(2 * value - 32768, -32768, 32767);
  // With the formula above, 0 gives -32768, 16384 gives 0 and 32767 gives 32766.
  SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), SDL_CONTROLLER_AXIS_TRIGGERLEFT,
                             static_cast<Sint16>(raw));
}

void VirtualPad::set_axis(int axis, int value) {
  if (joystick_ == nullptr) return;
  SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis,
                             static_cast<Sint16>(std::clamp(value, -32768, 32767)));
}

void VirtualPad::unplug() {
  if (joystick_ == nullptr) return;
  // The device index of a virtual joystick moves as others come and go: find ours by its id.
  SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
  // Clearing the pointer makes a second unplug, such as the destructor's, return at once.
  joystick_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
}

bool push_sdl_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return SDL_PushEvent(&e) == 1;
}

// Returns nothing when there is no window or surface, or when the point lies outside it.
std::optional<Rgb> framebuffer_pixel(int x, int y) {
  SDL_Window* window = newest_window();
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
    return std::nullopt;
  }
  const int bpp = surface->format->BytesPerPixel;
  // Rows are pitch bytes apart, which may exceed width times pixel size.
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  // The pixel's bytes land in the low end of the zeroed value, whatever its size up to four bytes;
  // SDL_GetRGB then sorts out the channel order from the format.
  SDL_memcpy(&value, row + x * bpp, static_cast<size_t>(bpp));  // little-endian machines
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return Rgb{r, g, b};
}

// An empty result means no window, which differs from false for a window of fixed size.
std::optional<bool> window_resizable() {
  SDL_Window* window = newest_window();
  if (window == nullptr) return std::nullopt;
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0;
}

}  // namespace vellicor::testing
