// Raw events put into SDL's queue beneath the platform layer, as the window system would deliver
// them, and a look at what the window shows. The one place in the tests that speaks to SDL
// directly (sdl_events.cpp): the events must enter below the code under test, and no test file
// includes SDL's headers.
#pragma once

#include <optional>
#include <string>

#include "draw/canvas.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"

namespace vellicor::testing {

// A key press to the newest window; `repeat` marks it as the platform's auto-repeat of a held
// key, `alt` as pressed with Alt held. False when SDL refused the event (video not started).
bool push_sdl_key_down(KeyCode key, bool repeat, bool alt = false);
bool push_sdl_key_up(KeyCode key);
// SDL's own state of a key, as the window system leaves it (pushed events do not change it).
void set_sdl_key_state(KeyCode key, bool down);
bool push_sdl_quit();
// The newest window losing the keyboard focus.
bool push_sdl_focus_lost();
// The newest window exposed: the display lost its pixels (a window that covered it went away).
bool push_sdl_exposed();
// A button press of the pad with SDL instance id `pad`, as SDL reports one: the button's own
// state is not changed, so it reads as a tap that is already over.
bool push_sdl_pad_button(int pad, PadButton button);
// `count` reports of a noisy stick (pad `pad`'s left stick swinging) and as many mouse moves,
// straight into the queue: motion the game reads as state, never as events.
void push_sdl_motion_noise(int pad, int count);
// The mouse moved over the newest window, through SDL's own path (as a window system's move).
void move_sdl_mouse(int x, int y);
// Events in SDL's queue, left there: all of them, and the motion among them (mouse, controller
// axes, sensors, touch; joystick axis motion is counted apart).
struct QueuedEvents {
  int all = 0;
  int motion = 0;
  int joystick_axis = 0;
};
QueuedEvents queued_sdl_events();

// SDL's mapping text after the name, e.g. "a:b0,leftx:a0,lefty:a1,start:+a2,dpup:-a3" (a button
// on half an axis). Axes 4 and 5 rest at -32768, as triggers do.
struct PadLayout {
  std::string mapping;
};

// A gamepad plugged in through SDL's virtual joysticks: a standard controller layout (its
// buttons and axes numbered as PadButton and SDL's axes), or with `mapped` false a joystick SDL
// knows no layout for. Needs SDL's joystick support (the event pump starts it). Pulled out when
// destroyed, unless unplug() did it before.
class VirtualPad {
 public:
  explicit VirtualPad(bool mapped = true);
  // A pad of 6 axes and 15 buttons with a layout of its own.
  explicit VirtualPad(const PadLayout& layout);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  int instance_id() const { return id_; }
  // Take effect at the next event fetch, when SDL reads its joysticks.
  void set(PadButton button, bool down);
  void set_left_stick(int x, int y);
  void set_left_trigger(int value);    // 0 (released) .. 32767, as the game reads it
  void set_axis(int axis, int value);  // a raw joystick axis, -32768 .. 32767
  void unplug();

 private:
  void plug_in(const void* desc, const std::string& layout);

  bool started_ = false;      // joystick support started for this pad
  void* joystick_ = nullptr;  // SDL_Joystick, kept open to drive it
  int id_ = -1;
};

// The colour at (x, y) of the newest window's framebuffer, as last presented; none without a
// window or outside it.
std::optional<Rgb> framebuffer_pixel(int x, int y);
// Whether the newest window lets the user resize it; none without a window.
std::optional<bool> window_resizable();

}  // namespace vellicor::testing
