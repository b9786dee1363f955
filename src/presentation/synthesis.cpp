#include "presentation/synthesis.h"

#include <algorithm>
#include <cmath>

#include "core/playfield.h"
#include "platform/audio.h"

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

}  // namespace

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

}  // namespace vellicor
