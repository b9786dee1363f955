// The page's input: keyboard and focus events from html5.h's callbacks, queued as they arrive
// between frames; pads from the Gamepad API, sampled once per fetch. A page is never asked to
// quit (closing the tab simply ends it), so no quit event ever comes from here.
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/events.h"
#include "platform/web/web_keys.h"

namespace vellicor::platform {

namespace {

// The standard gamepad mapping's button indices for each PadButton (W3C Gamepad, "Standard
// Gamepad"); 6 and 7 are the triggers, read as axes.
constexpr int STANDARD_BUTTON[PAD_BUTTON_COUNT] = {
    0,   // south
    1,   // east
    2,   // west
    3,   // north
    8,   // back
    16,  // guide
    9,   // start
    10,  // left_stick
    11,  // right_stick
    4,   // left_shoulder
    5,   // right_shoulder
    12,  // dpad_up
    13,  // dpad_down
    14,  // dpad_left
    15,  // dpad_right
};
constexpr int STANDARD_LEFT_TRIGGER = 6;
constexpr int MAX_PADS = 8;

int axis_value(double v) {
  if (!(v == v)) return 0;  // NaN from a confused driver
  const double scaled = std::round(std::clamp(v, -1.0, 1.0) * 32767.0);
  return static_cast<int>(scaled);
}

// Keys the browser keeps: reload, its full screen and its tools, and every Ctrl or Meta chord
// (copy, close tab). The game's own keys are not passed on, so arrows and Space do not scroll.
bool browser_keeps(const EmscriptenKeyboardEvent& e) {
  return e.ctrlKey || e.metaKey || std::strcmp(e.code, "F5") == 0 ||
         std::strcmp(e.code, "F11") == 0 || std::strcmp(e.code, "F12") == 0;
}

}  // namespace

struct EventPump::Impl {
  std::vector<InputEvent> queue;       // since the last fetch, in arrival order
  std::vector<KeyCode> held;           // down now
  std::vector<KeyCode> pressed_since;  // went down since the last fetch
  KeySnapshot taps;                    // went down during the last fetch's interval
  std::vector<PadState> pads;
  std::uint32_t previous_buttons[MAX_PADS] = {};  // per Gamepad index, as of the last sample
  bool pad_api = false;

  void release_all() { held.clear(); }

  static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& impl = *static_cast<Impl*>(self);
    const KeyCode key = web::key_from_dom_code(e->code);
    if (key == 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
      if (!e->repeat) {
        impl.queue.push_back(InputEvent::key_down(key));
        impl.pressed_since.push_back(key);
        if (std::find(impl.held.begin(), impl.held.end(), key) == impl.held.end()) {
          impl.held.push_back(key);
        }
      }
    } else {
      impl.held.erase(std::remove(impl.held.begin(), impl.held.end(), key), impl.held.end());
    }
    return browser_keeps(*e) ? EM_FALSE : EM_TRUE;
  }

  static EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* self) {
    auto& impl = *static_cast<Impl*>(self);
    // Keys let go while the page had no focus never send their key-up here.
    impl.release_all();
    impl.queue.push_back(InputEvent::focus_lost());
    return EM_FALSE;
  }

  static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    if (e->hidden) on_blur(0, nullptr, self);
    return EM_FALSE;
  }

  void sample_pads() {
    pads.clear();
    if (!pad_api || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = std::min(emscripten_get_num_gamepads(), MAX_PADS);
    for (int i = 0; i < count; ++i) {
      EmscriptenGamepadEvent g;
      if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) {
        previous_buttons[i] = 0;
        continue;
      }
      // Only pads the browser maps to the standard layout have known buttons (as SDL opens only
      // controllers it has a mapping for).
      if (std::strcmp(g.mapping, "standard") != 0) continue;
      PadState pad;
      for (int b = 0; b < PAD_BUTTON_COUNT; ++b) {
        const int index = STANDARD_BUTTON[b];
        if (index < g.numButtons && g.digitalButton[index]) pad.buttons |= 1u << b;
      }
      if (g.numAxes >= 2) {
        pad.left_x = axis_value(g.axis[0]);
        pad.left_y = axis_value(g.axis[1]);
      }
      if (STANDARD_LEFT_TRIGGER < g.numButtons) {
        pad.left_trigger = std::max(0, axis_value(g.analogButton[STANDARD_LEFT_TRIGGER]));
      }
      const std::uint32_t went_down = pad.buttons & ~previous_buttons[i];
      for (int b = 0; b < PAD_BUTTON_COUNT; ++b) {
        if (went_down >> b & 1u) queue.push_back(InputEvent::pad_button(static_cast<PadButton>(b)));
      }
      previous_buttons[i] = pad.buttons;
      pads.push_back(pad);
    }
  }
};

EventPump::EventPump() : impl_(std::make_unique<Impl>()) {
  Impl* self = impl_.get();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Impl::on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Impl::on_key);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Impl::on_blur);
  emscripten_set_visibilitychange_callback(self, EM_TRUE, &Impl::on_visibility);
  // Sampling works without these callbacks in most browsers, but some expose pads only to a
  // page that listens for them.
  impl_->pad_api = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
  if (impl_->pad_api) {
    emscripten_set_gamepadconnected_callback(
        self, EM_TRUE, [](int, const EmscriptenGamepadEvent*, void*) { return EM_FALSE; });
  }
}

EventPump::~EventPump() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  if (impl_->pad_api) emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, nullptr);
}

std::vector<InputEvent> EventPump::fetch() {
  impl_->sample_pads();
  impl_->taps = KeySnapshot{};
  for (KeyCode key : impl_->pressed_since) impl_->taps.press(key);
  impl_->pressed_since.clear();
  std::vector<InputEvent> out;
  out.swap(impl_->queue);
  return out;
}

bool EventPump::wait_for_input(std::int64_t) {
  // A page cannot block: the frame loop is the browser's, and input waits for the next frame.
  for (const InputEvent& e : impl_->queue) {
    if (e.type != InputEvent::Type::focus_lost) return true;
  }
  return false;
}

KeySnapshot EventPump::snapshot() {
  KeySnapshot snap = impl_->taps;
  for (KeyCode key : impl_->held) snap.press(key);
  return snap;
}

std::vector<PadState> EventPump::pad_states() const {
  return impl_->pads;
}

}  // namespace vellicor::platform
