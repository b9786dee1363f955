// Sound in the page through Web Audio: one AudioContext at the game's rate, each Sound an
// AudioBuffer made once from its samples, each playback a buffer source through its own gain.
// Browsers keep a context suspended until the player touches the page; web/index.html resumes
// it on the first key, and until then a play() starts nothing (no burst of stale sounds later).
#include <emscripten.h>

#include <cmath>
#include <utility>

#include "platform/audio.h"

namespace vellicor {

namespace {

// JavaScript inside, which clang-format would break:
// clang-format off
// 1 when a context is open (made here or earlier); 0 where the page has no Web Audio (node, an
// old browser) or the browser refused one.
EM_JS(int, js_audio_open, (int rate), {
  if (Module['vellicorAudio']) return 1;
  const Context = (typeof AudioContext != 'undefined')         ? AudioContext
                  : (typeof webkitAudioContext != 'undefined') ? webkitAudioContext
                                                                 : null;
  if (!Context) return 0;
  try {
    const context = new Context({sampleRate : rate, latencyHint : 'interactive'});
    Module['vellicorAudio'] = {context : context, buffers : [null], playing : 0};
    // The first key or click starts the sound, as browsers require.
    const resume = function() {
      if (context.state != 'running') context.resume().catch(function(){});
    };
    window.addEventListener('keydown', resume, true);
    window.addEventListener('pointerdown', resume, true);
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, js_audio_is_open, (), { return Module['vellicorAudio'] ? 1 : 0; });
EM_JS(void, js_audio_close, (), {
  const audio = Module['vellicorAudio'];
  if (!audio) return;
  audio.context.close().catch(function(){});
  delete Module['vellicorAudio'];
});

// An AudioBuffer of the interleaved 16-bit stereo samples; its handle (above 0), or 0.
EM_JS(int, js_audio_make_buffer, (const short* samples, int frames, int rate), {
  const audio = Module['vellicorAudio'];
  if (!audio) return 0;
  try {
    const buffer = audio.context.createBuffer(2, frames, rate);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    const base = samples >> 1;
    for (let i = 0; i < frames; i++) {
      left[i] = HEAP16[base + 2 * i] / 32768;
      right[i] = HEAP16[base + 2 * i + 1] / 32768;
    }
    audio.buffers.push(buffer);
    return audio.buffers.length - 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, js_audio_free_buffer, (int handle), {
  const audio = Module['vellicorAudio'];
  if (audio && handle > 0 && handle < audio.buffers.length) audio.buffers[handle] = null;
});

// One playback; 0 when the context is not running yet or every voice is busy.
EM_JS(int, js_audio_play, (int handle, double gain, int voices), {
  const audio = Module['vellicorAudio'];
  if (!audio || audio.context.state != 'running' || audio.playing >= voices) return 0;
  const buffer = audio.buffers[handle];
  if (!buffer) return 0;
  const source = audio.context.createBufferSource();
  source.buffer = buffer;
  const level = audio.context.createGain();
  level.gain.value = gain;
  source.connect(level);
  level.connect(audio.context.destination);
  audio.playing++;
  source.onended = function() {
    audio.playing--;
    source.disconnect();
    level.disconnect();
  };
  source.start();
  return 1;
});
// clang-format on

}  // namespace

namespace audio {

bool ensure_open() {
  if (platform::requested_audio_format().none) return false;
  return js_audio_open(AUDIO_RATE) != 0;
}

bool is_open() {
  return js_audio_is_open() != 0;
}

void close() {
  js_audio_close();
}

}  // namespace audio

struct Sound::Impl {
  std::vector<std::int16_t> samples;
  int buffer = 0;  // the page's AudioBuffer; 0 for an empty sound
  double volume = 1.0;
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (buffer > 0) js_audio_free_buffer(buffer);
  }
};

std::optional<Sound> Sound::from_samples(const std::vector<std::int16_t>& interleaved) {
  if (!audio::is_open()) return std::nullopt;
  if (interleaved.size() > (1u << 26) || interleaved.size() % AUDIO_CHANNELS != 0) {
    return std::nullopt;
  }
  auto impl = std::make_shared<Impl>();
  impl->samples = interleaved;
  if (!interleaved.empty()) {
    impl->buffer = js_audio_make_buffer(
        impl->samples.data(), static_cast<int>(interleaved.size() / AUDIO_CHANNELS), AUDIO_RATE);
    if (impl->buffer == 0) return std::nullopt;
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
  if (!impl_ || std::isnan(volume)) return;
  const double level = volume < 0.0 ? 0.0 : (volume > 1.0 ? 1.0 : volume);
  impl_->volume = level;
}

double Sound::volume() const {
  return impl_ ? impl_->volume : 0.0;
}

bool Sound::play() const {
  if (!impl_ || !audio::is_open()) return false;
  if (impl_->buffer == 0) return true;  // empty: finished as soon as started
  // The desktop mixer's 0..128 loudness steps, so both sound the same at every setting.
  const double gain = static_cast<double>(std::lround(impl_->volume * 128)) / 128.0;
  return js_audio_play(impl_->buffer, gain, AUDIO_VOICES) != 0;
}

}  // namespace vellicor
