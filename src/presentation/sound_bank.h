// The six sound effects, synthesised in memory from sine waves and noise when a session is made.
#pragma once

#include <optional>
#include <vector>

#include "platform/audio.h"
#include "core/random.h"

namespace vellicor {

class SoundBank {
 public:
  // Opens the audio output if it is not open yet and synthesises the six sounds in order. Never
  // fails: an audio error sets `enabled` false and leaves the remaining slots empty. The two
  // noise sounds are drawn from `rng` before anything else, also when the output cannot open.
  explicit SoundBank(Random& rng);

  // Starts one (possibly overlapping) playback of `sound` when enabled and the slot is filled.
  void play(const std::optional<Sound>& sound) const;

  bool enabled = true;
  std::optional<Sound> parry;
  std::optional<Sound> parry_success;
  std::optional<Sound> shoot;
  std::optional<Sound> hit;
  std::optional<Sound> damage;
  std::optional<Sound> clear;

 private:
  // The routines the constructor makes its slots with (the noise is drawn up front, then made
  // with _make); nullopt on an audio error.
  static std::optional<Sound> _tone(double freq, double sec, double amp);
  static std::optional<Sound> _chord(const std::vector<double>& freqs, double sec, double amp);
  // Real samples in [-1, 1] (clamped) to a sound: each becomes int(s x 32767), left and right.
  static std::optional<Sound> _make(const std::vector<double>& samples);
};

}  // namespace vellicor
