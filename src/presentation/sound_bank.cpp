#include "presentation/sound_bank.h"

#include <algorithm>
#include <cmath>

#include "core/playfield.h"

namespace vellicor {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = AUDIO_RATE;  // sample frames per second, as a real for the phase steps
constexpr int MAX_FRAMES = AUDIO_RATE * 60;  // a minute: far beyond any sound of the game

// int(44100 x sec), truncated. Written so that NaN, negative or absurd lengths give a sane count
// instead of an undefined conversion.
int frame_count(double sec) {
  const double product = RATE * sec;
  if (!(product >= 1.0)) return 0;
  if (product >= MAX_FRAMES) return MAX_FRAMES;
  return static_cast<int>(product);
}

// Decay over the sound: exp(-rate x i / n), reaching e^-rate at the last frame.
double envelope(double rate, int i, int n) {
  return std::exp(-rate * i / std::max(1, n));
}

// The phase advances before each sample is taken, so a wave's first sample is sin(step), not 0.
std::vector<double> tone_wave(double freq, double sec, double amp) {
  const int n = frame_count(sec);
  std::vector<double> s(static_cast<std::size_t>(n));
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    phase += 2.0 * PI * freq / RATE;
    s[i] = std::sin(phase) * amp * envelope(6.0, i, n);
  }
  return s;
}

std::vector<double> noise_wave(Random& rng, double sec, double amp, double sine) {
  const int n = frame_count(sec);
  std::vector<double> s(static_cast<std::size_t>(n));
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    phase += 2.0 * PI * sine / RATE;
    const double env = envelope(18.0, i, n);
    const double u = rng.uniform(-1.0, 1.0);
    s[i] = (0.7 * u + 0.3 * std::sin(phase)) * amp * env;
  }
  return s;
}

std::vector<double> chord_wave(const std::vector<double>& freqs, double sec, double amp) {
  const int n = frame_count(sec);
  std::vector<double> s(static_cast<std::size_t>(n));
  std::vector<double> phases(freqs.size(), 0.0);
  const int voices = std::max(1, static_cast<int>(freqs.size()));
  for (int i = 0; i < n; ++i) {
    const double env = envelope(4.0, i, n);
    double sum = 0.0;
    for (std::size_t k = 0; k < freqs.size(); ++k) {
      phases[k] += 2.0 * PI * freqs[k] / RATE;
      sum += std::sin(phases[k]);
    }
    s[i] = (sum / voices) * amp * env;
  }
  return s;
}

// Each real sample to int(clamp(s, -1, 1) x 32767), truncated toward zero, written to both
// channels. NaN (from a NaN frequency or amplitude) becomes silence rather than an undefined
// conversion.
std::vector<std::int16_t> to_pcm(const std::vector<double>& samples) {
  std::vector<std::int16_t> out;
  out.reserve(samples.size() * AUDIO_CHANNELS);
  for (double s : samples) {
    const double c = std::isnan(s) ? 0.0 : clamp(s, -1.0, 1.0);
    const auto v = static_cast<std::int16_t>(c * 32767.0);
    for (int ch = 0; ch < AUDIO_CHANNELS; ++ch) out.push_back(v);
  }
  return out;
}

}  // namespace

SoundBank::SoundBank(Random& rng) {
  // In order, stopping at the first audio error: the slots after it stay empty, and a failure
  // draws no more noise from the generator.
  enabled = audio::ensure_open() &&                                   //
            (parry = _tone(900.0, 0.1, 0.3)) &&                       //
            (parry_success = _chord({880.0, 1320.0}, 0.22, 0.24)) &&  //
            (shoot = _noise(rng, 0.05, 0.22, 220.0)) &&               //
            (hit = _noise(rng, 0.08, 0.25, 360.0)) &&                 //
            (damage = _tone(120.0, 0.14, 0.35)) &&                    //
            (clear = _chord({440.0, 660.0, 880.0}, 0.45, 0.18));
}

void SoundBank::play(const std::optional<Sound>& sound) const {
  if (!enabled || !sound) return;
  sound->play();  // no voice free: this playback is dropped, as the game never waits for one
}

std::vector<std::int16_t> SoundBank::tone(double freq, double sec, double amp) {
  return to_pcm(tone_wave(freq, sec, amp));
}

std::vector<std::int16_t> SoundBank::noise(Random& rng, double sec, double amp, double sine) {
  return to_pcm(noise_wave(rng, sec, amp, sine));
}

std::vector<std::int16_t> SoundBank::chord(const std::vector<double>& freqs, double sec,
                                           double amp) {
  return to_pcm(chord_wave(freqs, sec, amp));
}

std::optional<Sound> SoundBank::_tone(double freq, double sec, double amp) {
  return _make(tone_wave(freq, sec, amp));
}

std::optional<Sound> SoundBank::_noise(Random& rng, double sec, double amp, double sine) {
  return _make(noise_wave(rng, sec, amp, sine));
}

std::optional<Sound> SoundBank::_chord(const std::vector<double>& freqs, double sec, double amp) {
  return _make(chord_wave(freqs, sec, amp));
}

std::optional<Sound> SoundBank::_make(const std::vector<double>& samples) {
  return Sound::from_samples(to_pcm(samples));
}

}  // namespace vellicor
