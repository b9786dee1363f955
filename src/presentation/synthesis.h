// The sound bank's waveforms, as real samples in [-1, 1] at 44,100 frames a second, and their
// conversion to the output's interleaved signed 16-bit stereo. Each wave is int(44100 x sec)
// frames long (none for a length that is not positive, at most a minute) and decays over its
// length: to e^-6 for a tone, e^-18 for noise, e^-4 for a chord.
#pragma once

#include <cstdint>
#include <vector>

#include "core/random.h"

namespace vellicor {

std::vector<double> tone_wave(double freq, double sec, double amp);
// 0.7 noise and 0.3 of a sine at `sine` Hz; one uniform draw in [-1, 1] per frame, in order.
std::vector<double> noise_wave(Random& rng, double sec, double amp, double sine);
// The frequencies' sines averaged.
std::vector<double> chord_wave(const std::vector<double>& freqs, double sec, double amp);

// Each sample to int(clamp(s, -1, 1) x 32767), truncated toward zero, written to both channels.
std::vector<std::int16_t> to_pcm(const std::vector<double>& samples);

}  // namespace vellicor
