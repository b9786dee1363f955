#include "platform/audio.h"

namespace vellicor {

namespace audio {
bool ensure_open() { return false; }
bool is_open() { return false; }
}  // namespace audio

struct Sound::Impl {};
std::optional<Sound> Sound::from_samples(const std::vector<std::int16_t>&) { return std::nullopt; }
void Sound::set_volume(double) {}
double Sound::volume() const { return 1.0; }
bool Sound::play() const { return false; }

}  // namespace vellicor
