// The output format request every backend shares: made before the platform starts, read by the
// backend when it opens the output.
#include "platform/audio.h"

namespace vellicor {
namespace platform {

namespace {
// Written once by request_audio_format() before init(); read by the audio layer when it opens.
AudioFormat g_audio_format;  // NOLINT: the audio output is process-wide too
}  // namespace

void request_audio_format() {
  g_audio_format.rate = AUDIO_RATE;
  g_audio_format.bits = 16;
  g_audio_format.channels = AUDIO_CHANNELS;
  g_audio_format.buffer = AUDIO_BUFFER;
}

void request_no_audio_output() {
  g_audio_format.none = true;
}

AudioFormat requested_audio_format() {
  return g_audio_format;
}

}  // namespace platform

std::size_t Sound::frames() const {
  return samples().size() / AUDIO_CHANNELS;
}

}  // namespace vellicor
