// Audio output over SDL_mixer: the output in the game's format, sounds made from raw sample
// buffers, overlapping playback on any free voice, a volume per sound.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vellicor {

// The game's output format.
constexpr int AUDIO_RATE = 44100;    // sample frames per second
constexpr int AUDIO_CHANNELS = 2;    // interleaved left, right
constexpr int AUDIO_BUFFER = 512;    // sample frames per device buffer

namespace audio {
// Opens the output in the game's format unless it is open already. False on any audio error.
bool ensure_open();
bool is_open();
}  // namespace audio

// One playable sound. Move-only; frees its samples when the last playback handle goes.
class Sound {
 public:
  // A sound from interleaved signed 16-bit stereo samples in the output format; nullopt when the
  // audio layer reports an error (for example the output is not open).
  static std::optional<Sound> from_samples(const std::vector<std::int16_t>& interleaved);

  // Fraction of full loudness, clamped to [0, 1].
  void set_volume(double volume);
  double volume() const;
  // Starts one playback on any free voice; false when none could start.
  bool play() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vellicor
