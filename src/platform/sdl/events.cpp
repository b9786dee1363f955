#include "platform/events.h"
#include "platform/key_gate.h"
#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/window_filter.h"

namespace vellicor {

static_assert(static_cast<int>(PadButton::south) == SDL_CONTROLLER_BUTTON_A &&
              static_cast<int>(PadButton::east) == SDL_CONTROLLER_BUTTON_B &&
              static_cast<int>(PadButton::west) == SDL_CONTROLLER_BUTTON_X &&
              static_cast<int>(PadButton::north) == SDL_CONTROLLER_BUTTON_Y &&
              static_cast<int>(PadButton::back) == SDL_CONTROLLER_BUTTON_BACK &&
              static_cast<int>(PadButton::start) == SDL_CONTROLLER_BUTTON_START &&
              static_cast<int>(PadButton::left_shoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER &&
              static_cast<int>(PadButton::right_shoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
              static_cast<int>(PadButton::dpad_up) == SDL_CONTROLLER_BUTTON_DPAD_UP &&
              static_cast<int>(PadButton::dpad_right) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(PAD_BUTTON_COUNT == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1);

namespace {

struct OpenPad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
  std::uint32_t pressed = 0;  // buttons pressed since the last fetch
  std::uint32_t tapped = 0;   // buttons pressed during the events the last fetch handed out
};

std::uint32_t button_bit(Uint8 button) {
  return button < PAD_BUTTON_COUNT ? 1u << button : 0u;
}

}  // namespace

namespace platform {

struct EventPump::Impl {
  bool pads_started = false;
  std::vector<OpenPad> pads;
  std::vector<InputEvent> pending;  // taken from SDL's queue, not yet handed out by fetch()
  KeySnapshot keys_pressed;         // keys that went down in the pending events
  KeySnapshot keys_tapped;          // keys that went down in the events the last fetch handed out
  bool input_pending = false;       // a key, button or quit request among the pending events
  KeyGate gate{{SDLK_LALT, SDLK_RALT}};  // Alt begins the window's chord (Alt+Return)
  std::vector<KeyCode> presses;          // the gate's answer for one key event

  // Takes everything SDL has queued into `pending`, opening and closing pads on the way.
  void drain();
  void key_event(const SDL_Event& e);

  void open_pad(int device_index) {
    // Only devices with a game controller mapping are announced as controllers; a joystick SDL
    // knows no layout for never gets here. Opening can still fail (pulled out meanwhile).
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0) return;
    for (const OpenPad& p : pads) {
      if (p.id == id) return;  // announced twice
    }
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) return;
    pads.push_back({controller, id, 0, 0});
  }

  void close_pad(SDL_JoystickID id) {
    for (auto it = pads.begin(); it != pads.end(); ++it) {
      if (it->id != id) continue;
      SDL_GameControllerClose(it->controller);
      pads.erase(it);
      return;
    }
  }

  OpenPad* pad(SDL_JoystickID id) {
    for (OpenPad& p : pads) {
      if (p.id == id) return &p;
    }
    return nullptr;
  }
};

EventPump::EventPump() : impl_(new Impl) {
  // Motion is read as state when it is needed; as events it would only fill the queue (a
  // noisy stick sends hundreds a second, each stick axis and each mouse move one). Not the
  // joystick's axis motion: SDL's controller layer makes its button events from it, for the
  // buttons a layout puts on an axis (a d-pad as `dpup:-a3`); the fetch drops it.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_JOYBALLMOTION, SDL_CONTROLLERAXISMOTION,
                      SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERSENSORUPDATE, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  impl_->pads_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

EventPump::~EventPump() {
  for (OpenPad& p : impl_->pads) SDL_GameControllerClose(p.controller);
  impl_->pads.clear();
  if (impl_->pads_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void EventPump::Impl::key_event(const SDL_Event& e) {
  // The window sees every key event first: it tracks its chords by their releases too.
  const bool took = window_takes(e);
  const auto key = static_cast<KeyCode>(e.key.keysym.sym);
  presses.clear();
  if (e.type == SDL_KEYUP) {
    gate.key_up(key, presses);
  } else if (e.key.repeat == 0) {
    // A held key gives one key-down: the platform's auto-repeats are dropped.
    gate.key_down(key, took, presses);
  }
  for (KeyCode k : presses) {
    pending.push_back(InputEvent::key_down(k));
    keys_pressed.press(k);
    input_pending = true;
  }
}

void EventPump::Impl::drain() {
  SDL_Event e;
  while (SDL_PollEvent(&e) == 1) {
    switch (e.type) {
      case SDL_QUIT:
        pending.push_back(InputEvent::quit());
        input_pending = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key_event(e);
        break;
      case SDL_WINDOWEVENT:
        window_takes(e);  // noted for the next present, and passed on
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          gate.focus_lost();
          pending.push_back(InputEvent::focus_lost());
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        open_pad(e.cdevice.which);  // a device index here
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        close_pad(e.cdevice.which);  // an instance id here
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (OpenPad* p = pad(e.cbutton.which); p != nullptr && button_bit(e.cbutton.button)) {
          p->pressed |= button_bit(e.cbutton.button);
          pending.push_back(InputEvent::pad_button(static_cast<PadButton>(e.cbutton.button)));
          input_pending = true;
        }
        break;
      default:
        break;
    }
  }
  gate.end_of_events();
}

std::vector<InputEvent> EventPump::fetch() {
  Impl& s = *impl_;
  s.drain();
  // What went down in these events is held for the snapshot that follows, even if already up.
  s.keys_tapped = std::move(s.keys_pressed);
  s.keys_pressed = KeySnapshot{};
  for (OpenPad& p : s.pads) {
    p.tapped = p.pressed;
    p.pressed = 0;
  }
  s.input_pending = false;
  std::vector<InputEvent> events;
  events.swap(s.pending);
  return events;
}

namespace {

// The raw joystick events, in the order SDL's own SDL_JoystickEventState lists them. The fetch
// keeps SDL_JOYBALLMOTION off (motion is read as state).
constexpr Uint32 JOYSTICK_EVENTS[] = {
    SDL_JOYAXISMOTION, SDL_JOYBALLMOTION,  SDL_JOYHATMOTION,     SDL_JOYBUTTONDOWN,
    SDL_JOYBUTTONUP,   SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED, SDL_JOYBATTERYUPDATED};

// SDL_WaitEventTimeout sleeps on the display connection only while no joystick is plugged in
// whose events are on; with one, it pumps every device and sleeps 1 ms, over and over (SDL 2.0.16
// and later; before that it always did). So for the wait the raw joystick events are switched
// off: SDL then sleeps on the display alone and reads no pad until they are on again, which is
// as soon as the wait ends. A pad's press during the wait stays in the kernel's queue for the
// frame's fetch (it does not end the wait early; a key still does). Switching off drops raw
// joystick events already queued, which the fetch drops anyway: SDL's controller layer makes its
// own events from them as they are read, never from the queue.
class JoystickEventsOff {
 public:
  JoystickEventsOff() {
    for (Uint32 type : JOYSTICK_EVENTS) was_[n_++] = SDL_EventState(type, SDL_IGNORE);
  }
  ~JoystickEventsOff() {
    int i = 0;
    for (Uint32 type : JOYSTICK_EVENTS) SDL_EventState(type, was_[i++]);
  }
  JoystickEventsOff(const JoystickEventsOff&) = delete;
  JoystickEventsOff& operator=(const JoystickEventsOff&) = delete;

 private:
  Uint8 was_[sizeof JOYSTICK_EVENTS / sizeof JOYSTICK_EVENTS[0]] = {};
  int n_ = 0;
};

}  // namespace

bool EventPump::wait_for_input(std::int64_t timeout_ns) {
  Impl& s = *impl_;
  if (s.input_pending) return true;
  const std::int64_t ms = timeout_ns / 1000000;
  if (ms <= 0) return false;
  const int wait_ms = static_cast<int>(std::min<std::int64_t>(ms, 1000));
  // With no event given, SDL only waits until one is queued (or the time is up) and leaves it
  // there. Each look at the devices costs (a pump of every subsystem), so the queue is taken
  // only when something came: a wait that times out leaves it all to the frame's fetch.
  if (SDL_NumJoysticks() <= 0) {
    if (SDL_WaitEventTimeout(nullptr, wait_ms) == 1) s.drain();
    return s.input_pending;
  }
  // A pad is plugged in: first what the devices hold now (a press since the last fetch ends the
  // wait as it would without the switch), then the wait on the display alone.
  s.drain();
  if (s.input_pending) return true;
  bool came = false;
  {
    const JoystickEventsOff off;
    came = SDL_WaitEventTimeout(nullptr, wait_ms) == 1;
  }
  if (came) s.drain();
  return s.input_pending;
}

KeySnapshot EventPump::snapshot() {
  KeySnapshot keys = SdlKeyboard().snapshot();
  for (KeyCode key : impl_->keys_tapped.held()) keys.press(key);
  // Less what the window took: full screen by Alt+Return does not fire a shot bound to Return.
  return impl_->gate.for_game(keys);
}

std::vector<PadState> EventPump::pad_states() const {
  std::vector<PadState> out;
  out.reserve(impl_->pads.size());
  for (const OpenPad& p : impl_->pads) {
    PadState state;
    state.buttons = p.tapped;
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b) {
      if (SDL_GameControllerGetButton(p.controller, static_cast<SDL_GameControllerButton>(b))) {
        state.buttons |= 1u << b;
      }
    }
    state.left_x = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX);
    state.left_y = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY);
    state.left_trigger = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    out.push_back(state);
  }
  return out;
}

}  // namespace platform
}  // namespace vellicor
