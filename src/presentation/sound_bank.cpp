#include "presentation/sound_bank.h"

namespace vellicor {
// TODO(sound): synthesis and output.

SoundBank::SoundBank(Random&) { enabled = false; }
void SoundBank::play(const std::optional<Sound>&) const {}
std::vector<std::int16_t> SoundBank::tone(double, double, double) { return {}; }
std::vector<std::int16_t> SoundBank::noise(Random&, double, double, double) { return {}; }
std::vector<std::int16_t> SoundBank::chord(const std::vector<double>&, double, double) { return {}; }

}  // namespace vellicor
