// Gamepads as plain values: the buttons and axes of SDL's game controller layout (an Xbox-style
// pad: south/east/west/north face buttons), read without SDL types.
#pragma once

#include <cstdint>
#include <vector>

namespace vellicor {

// SDL_GameControllerButton's values, passed through (checked where the platform is built).
enum class PadButton : std::uint8_t {
  south,  // A on an Xbox pad, cross on a PlayStation pad
  east,   // B, circle
  west,   // X, square
  north,  // Y, triangle
  back,
  guide,
  start,
  left_stick,
  right_stick,
  left_shoulder,
  right_shoulder,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
};
constexpr int PAD_BUTTON_COUNT = 15;

// One pad at the moment of the frame's event fetch.
struct PadState {
  // Bit n for PadButton n: held now, or pressed since the previous fetch (a tap shorter than a
  // frame counts as held for that frame).
  std::uint32_t buttons = 0;
  // Axes as SDL reports them: sticks -32768 .. 32767 (x right, y down), triggers 0 .. 32767.
  int left_x = 0;
  int left_y = 0;
  int left_trigger = 0;

  bool held(PadButton b) const { return (buttons >> static_cast<unsigned>(b) & 1u) != 0; }
};

// The pads that are plugged in (an unknown controller without a mapping is not one of them).
class PadSource {
 public:
  virtual ~PadSource() = default;
  virtual std::vector<PadState> pad_states() const = 0;
};

}  // namespace vellicor
