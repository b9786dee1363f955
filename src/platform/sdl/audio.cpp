#include "platform/audio.h"

#include <cmath>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>

namespace vellicor {

namespace {

// The mixer's own idea of the output, or nothing when it is closed.
struct OpenSpec {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
};

std::optional<OpenSpec> query_spec() {
  OpenSpec spec;
  if (Mix_QuerySpec(&spec.rate, &spec.format, &spec.channels) == 0) return std::nullopt;
  return spec;
}

bool spec_is_ours(const OpenSpec& spec) {
  return spec.rate == AUDIO_RATE && spec.format == AUDIO_S16SYS && spec.channels == AUDIO_CHANNELS;
}

// Makes sure the mixer has at least AUDIO_VOICES voices (never takes any away).
bool ensure_voices() {
  if (Mix_AllocateChannels(-1) >= AUDIO_VOICES) return true;
  return Mix_AllocateChannels(AUDIO_VOICES) >= AUDIO_VOICES;
}

}  // namespace

namespace audio {

bool ensure_open() {
  if (platform::requested_audio_format().none) return false;
  if (is_open()) return ensure_voices();
  // The format asked for at start-up; our own when nobody asked (tests, tools). Both are the same
  // today, and should a request ever differ, from_samples converts to what really opened. The
  // samples are always signed 16-bit in the machine's byte order.
  const platform::AudioFormat request = platform::requested_audio_format();
  const bool asked = request.rate > 0 && request.channels > 0 && request.buffer > 0;
  // No format changes allowed: SDL then converts to whatever the device really takes, so the
  // mixer runs in exactly this format. SDL_mixer brings up SDL's audio subsystem itself when
  // nobody has.
  if (Mix_OpenAudioDevice(asked ? request.rate : AUDIO_RATE, AUDIO_S16SYS,
                          asked ? request.channels : AUDIO_CHANNELS,
                          asked ? request.buffer : AUDIO_BUFFER, nullptr, 0) != 0) {
    return false;
  }
  return ensure_voices();
}

bool is_open() {
  return query_spec().has_value();
}

void close() {
  if (!is_open()) return;
  Mix_HaltChannel(-1);
  // The mixer counts opens; a nested open by anyone else would keep the device alive otherwise.
  while (is_open()) Mix_CloseAudio();
}

}  // namespace audio

struct Sound::Impl {
  // The interleaved samples the sound was made from. The chunk points into them, or into
  // `converted` when the output runs in another format (Mix_QuickLoad_RAW copies nothing), so
  // both must outlive the chunk: the destructor frees the chunk first, which also stops every
  // voice still reading it, and only then do the members go.
  std::vector<std::int16_t> samples;
  std::vector<Uint8> converted;
  Mix_Chunk* chunk = nullptr;
  double volume = 1.0;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
};

namespace {

// Our samples in the format the mixer actually runs in. Only needed when someone else opened
// the output in another format; false when SDL cannot convert.
bool convert_to(const OpenSpec& spec, std::vector<Uint8>& bytes) {
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, AUDIO_CHANNELS, AUDIO_RATE, spec.format,
                                      static_cast<Uint8>(spec.channels), spec.rate);
  if (built < 0) return false;
  if (built == 0) return true;
  const std::size_t len = bytes.size();
  bytes.resize(len * static_cast<std::size_t>(cvt.len_mult));
  cvt.buf = bytes.data();
  cvt.len = static_cast<int>(len);
  if (SDL_ConvertAudio(&cvt) != 0) return false;
  bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
  return true;
}

}  // namespace

std::optional<Sound> Sound::from_samples(const std::vector<std::int16_t>& interleaved) {
  const std::optional<OpenSpec> spec = query_spec();
  if (!spec) return std::nullopt;  // the mixer refuses chunks while closed, too
  // The chunk length is a 32-bit byte count and a conversion may grow the buffer several times.
  if (interleaved.size() > (1u << 26)) return std::nullopt;
  // Half a frame cannot be played (the mixer refuses such a chunk at every play).
  if (interleaved.size() % AUDIO_CHANNELS != 0) return std::nullopt;

  auto impl = std::make_shared<Impl>();
  impl->samples = interleaved;
  // An empty sound gets no chunk: it plays as nothing and needs no voice.
  if (!interleaved.empty()) {
    Uint8* bytes = reinterpret_cast<Uint8*>(impl->samples.data());
    std::size_t length = impl->samples.size() * sizeof(std::int16_t);
    if (!spec_is_ours(*spec)) {
      impl->converted.assign(bytes, bytes + length);
      if (!convert_to(*spec, impl->converted)) return std::nullopt;
      bytes = impl->converted.data();
      length = impl->converted.size();
    }
    impl->chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(length));
    if (impl->chunk == nullptr) return std::nullopt;
  }

  Sound sound;
  sound.impl_ = std::move(impl);
  return sound;
}

const std::vector<std::int16_t>& Sound::samples() const {
  static const std::vector<std::int16_t> none;
  return impl_ ? impl_->samples : none;
}

void Sound::set_volume(double volume) {
  if (!impl_ || std::isnan(volume)) return;  // NaN asks for no level at all: keep the old one
  const double level = volume < 0.0 ? 0.0 : (volume > 1.0 ? 1.0 : volume);
  impl_->volume = level;
  if (impl_->chunk != nullptr) {
    Mix_VolumeChunk(impl_->chunk, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
  }
}

double Sound::volume() const {
  return impl_ ? impl_->volume : 0.0;
}

bool Sound::play() const {
  if (!impl_ || !audio::is_open()) return false;
  if (impl_->chunk == nullptr) return true;  // empty: finished as soon as started
  // -1: the first free voice. With none free the mixer refuses and this playback is dropped.
  return Mix_PlayChannel(-1, impl_->chunk, 0) >= 0;
}

}  // namespace vellicor
