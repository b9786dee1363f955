// Real audio output, captured: SDL's disk driver writes the mixed stream to a file, exactly as it
// would have gone to a sound card. A session begun by the application, in which the ship opens a
// parry window, must put the parry tone into that stream at the profile's volume. Its own
// executable: the driver is chosen when SDL's audio first starts.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/vellicor_app.h"
#include "platform/audio.h"
#include "presentation/sound_bank.h"
#include "presentation/synthesis.h"
#include "support/headless.h"
#include "support/sdl_probe.h"

namespace vellicor {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr std::size_t PARRY_FRAMES = 4410;

struct Frame {
  std::int16_t left;
  std::int16_t right;
};

// Goertzel: the power of one frequency (Hz) in the left channel of `count` frames.
double power_at(const std::vector<Frame>& frames, std::size_t first, std::size_t count,
                double freq) {
  const double coeff = 2.0 * std::cos(2.0 * PI * freq / AUDIO_RATE);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = first; i < first + count; ++i) {
    const double s0 = frames[i].left + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// Begins a session through the application with `profile_text` as profile.json (none when
// empty), opens one parry window, lets the output play it out and returns the whole captured
// stream. The output is closed again, so the next capture opens a fresh file.
// `before`, when given, drives the application before the session begins (through the menus).
std::vector<Frame> capture_parry(const std::string& profile_text,
                                 const std::function<void(VellicorApp&)>& before = {}) {
  testing::Headless platform;
  const std::string capture = platform.dir.file("capture.raw").string();
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  // Milliseconds per 512-frame buffer: about six times faster than real time, so the test is
  // quick and the file stays small.
  ::setenv("SDL_DISKAUDIODELAY", "2", 1);
  if (!profile_text.empty()) testing::write_file(platform.profile_path(), profile_text);
  {
    VellicorApp app(platform.screen, platform.input, platform.rng, platform.profile_path());
    if (before) before(app);
    app.begin_session();
    EXPECT_TRUE(app.session && app.session->sounds.enabled) << "the disk driver did not open";
    if (!app.session || !app.session->sounds.enabled) return {};
    // Only the parry is bound and held, so the parry is the only sound of the run.
    app.session->controls = {{Action::parry, {keys::letter('k')}}};
    platform.keyboard.keys.press(keys::letter('k'));
    app.update({});
    EXPECT_GT(app.session->player.parry_timer, 0) << "the ship did not open its parry window";

    // Let the device play the sound out (100 ms of sound), then a few buffers of silence. The
    // session goes first, then the output: closing it writes the file out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (testing::voices_playing() > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(testing::voices_playing(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  audio::close();

  const std::string bytes = testing::read_file(capture);
  std::vector<Frame> frames(bytes.size() / sizeof(Frame));
  if (!frames.empty()) std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(Frame));
  return frames;
}

TEST(AudioCapture, AParryWindowWritesTheParryToneAtTheProfileVolume) {
  const struct {
    const char* profile;
    double volume;  // what reaches the mixer
  } cases[] = {
      {"", 0.8},                       // no profile: the default volume
      {R"({"volume": 0.5})", 0.5},     // the profile's own volume
      {R"({"volume": "loud"})", 0.8},  // not a number: the default
      {R"({"volume": 3})", 1.0},       // clamped to full loudness
  };
  const std::vector<std::int16_t> tone = to_pcm(tone_wave(900.0, 0.1, 0.3));
  ASSERT_EQ(tone.size(), 2 * PARRY_FRAMES);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("profile: ") + (*c.profile ? c.profile : "none"));
    const std::vector<Frame> frames = capture_parry(c.profile);

    std::size_t onset = 0;
    while (onset < frames.size() && frames[onset].left == 0 && frames[onset].right == 0) ++onset;
    ASSERT_LT(onset, frames.size()) << "the capture holds only silence";
    ASSERT_GE(frames.size(), onset + PARRY_FRAMES) << "the capture stops inside the tone";

    // The tone's own values (1257, 2490, 3678, 4804, ...) scaled by the volume, in both
    // channels; the mixer's 128 volume steps and truncation leave them within 1 %.
    for (std::size_t i = 0; i < PARRY_FRAMES; ++i) {
      const double expected = c.volume * tone[2 * i];
      const Frame f = frames[onset + i];
      ASSERT_NEAR(f.left, expected, 0.01 * std::abs(expected) + 1.0) << "frame " << i;
      ASSERT_EQ(f.left, f.right) << "frame " << i;
    }
    // One playback: silence again once the tone has ended.
    std::size_t after = 0;
    for (std::size_t i = onset + PARRY_FRAMES; i < frames.size(); ++i) {
      after += frames[i].left != 0 || frames[i].right != 0;
    }
    EXPECT_EQ(after, 0u);

    // The dominant frequency over the tone, scanned from 100 Hz to 5 kHz in 5 Hz steps.
    double best_freq = 0.0, best_power = -1.0;
    for (double freq = 100.0; freq <= 5000.0; freq += 5.0) {
      const double p = power_at(frames, onset, PARRY_FRAMES, freq);
      if (p > best_power) {
        best_power = p;
        best_freq = freq;
      }
    }
    EXPECT_NEAR(best_freq, 900.0, 5.0);
  }
}

TEST(AudioCapture, VolumeZeroFromTheOptionsSilencesTheMixer) {
  // One step down from 5 %: the step's own preview plays at 0 too, so nothing at all may sound.
  bool stepped = false;
  const std::vector<Frame> frames = capture_parry(R"({"volume": 0.05})", [&](VellicorApp& app) {
    app.update({InputEvent::key_down(keys::SPACE)});
    app.update({InputEvent::key_down(keys::letter('o'))});
    app.update({InputEvent::key_down(keys::LEFT)});
    stepped = profile_real(app.profile.data, "volume", -1) == 0.0;
    app.update({InputEvent::key_down(keys::ESCAPE)});
  });
  EXPECT_TRUE(stepped);
  ASSERT_GE(frames.size(), PARRY_FRAMES) << "the output did not run";
  std::size_t loud = 0;
  for (const Frame& f : frames) loud += f.left != 0 || f.right != 0;
  EXPECT_EQ(loud, 0u);
}

}  // namespace
}  // namespace vellicor
