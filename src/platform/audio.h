// Audio output over SDL_mixer: the output in the game's format, sounds made from raw sample
// buffers, overlapping playback on any free voice, a volume per sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vellicor {

// The game's output format.
constexpr int AUDIO_RATE = 44100;  // sample frames per second
constexpr int AUDIO_CHANNELS = 2;  // interleaved left, right
constexpr int AUDIO_BUFFER = 512;  // sample frames per device buffer

// Mixer voices, so a burst never starves the other sounds. Worst case held at once: 2 volleys
// (50 ms each, at least 2 frames apart), 6 hits (80 ms; two volleys of three shots plus
// reflected bullets), 2 parries and a damage (100-140 ms), 2 clears (0.45 s), which leaves about
// 19 voices for a parry that throws back a whole boss ring (18 bullets, 220 ms each) at once.
constexpr int AUDIO_VOICES = 32;

namespace platform {

// Records the audio output format the game wants (44,100 Hz, signed 16-bit, stereo, 512-sample
// buffer). Call before init(); the audio output opens later with this format.
void request_audio_format();

// Asks that the audio output never opens in this process: every sound bank stays silent, as
// with no sound card. For re-simulating replays headless (vellicor --verify). Call before init().
void request_no_audio_output();

// The output format recorded by request_audio_format(); every field 0 before the request.
struct AudioFormat {
  int rate = 0;       // sample frames per second
  int bits = 0;       // width of one signed sample (native byte order)
  int channels = 0;   // interleaved
  int buffer = 0;     // sample frames per device buffer
  bool none = false;  // request_no_audio_output(): the output is never opened
};
AudioFormat requested_audio_format();

}  // namespace platform

namespace audio {
// Opens the output in the game's format unless it is open already, with AUDIO_VOICES voices.
// False on any audio error (no driver, no device); nothing is raised or logged.
bool ensure_open();
bool is_open();
// Stops every voice and closes the output. For shut-down: call it once every Sound is gone.
void close();
}  // namespace audio

// One playable sound. Copies share one sample buffer, freed when the last copy goes.
class Sound {
 public:
  // A sound from interleaved signed 16-bit stereo samples in the output format; nullopt when the
  // audio layer reports an error (for example the output is not open).
  static std::optional<Sound> from_samples(const std::vector<std::int16_t>& interleaved);

  // The samples it was made from, and their number of frames (left-right pairs).
  const std::vector<std::int16_t>& samples() const;
  std::size_t frames() const;

  // Fraction of full loudness, clamped to [0, 1] (the mixer's 0..128 steps); NaN keeps the
  // current volume. A new sound plays at full volume.
  void set_volume(double volume);
  double volume() const;
  // Starts one playback on any free voice (overlapping earlier ones); false when none could
  // start: the output is closed or every voice is busy.
  bool play() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vellicor
