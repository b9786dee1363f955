// The sound bank over SDL's dummy audio driver: the output opens, so every slot is made and
// played for real, only nothing is heard.
#include "presentation/sound_bank.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "platform/audio.h"
#include "presentation/synthesis.h"
#include "support/sdl_probe.h"

namespace vellicor {
namespace {

using Slot = std::optional<Sound> SoundBank::*;

struct SlotCase {
  const char* name;
  Slot slot;
  std::size_t frames;
  bool noise;
};

const SlotCase SLOTS[] = {
    {"parry", &SoundBank::parry, 4410, false},
    {"parry_success", &SoundBank::parry_success, 9702, false},
    {"shoot", &SoundBank::shoot, 2205, true},
    {"hit", &SoundBank::hit, 3528, true},
    {"damage", &SoundBank::damage, 6174, false},
    {"clear", &SoundBank::clear, 19845, false},
};

// Waits (briefly, in real time) until the dummy device has played every voice out, so a test
// starts from silence. Every sound of the game is under half a second.
void drain() {
  for (int spin = 0; spin < 400 && testing::voices_playing() > 0; ++spin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(SoundBank, MakesEverySlotWithItsLengthAndTheSameValueInBothChannels) {
  Random rng(7);
  SoundBank bank(rng);
  ASSERT_TRUE(bank.enabled);
  for (const SlotCase& c : SLOTS) {
    SCOPED_TRACE(c.name);
    const std::optional<Sound>& sound = bank.*c.slot;
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->frames(), c.frames);
    const std::vector<std::int16_t>& s = sound->samples();
    ASSERT_EQ(s.size(), 2 * c.frames);
    std::size_t mismatched = 0;
    for (std::size_t i = 0; i < c.frames; ++i) mismatched += s[2 * i] != s[2 * i + 1];
    EXPECT_EQ(mismatched, 0u);
    EXPECT_DOUBLE_EQ(sound->volume(), 1.0);  // the bank leaves the audio layer's default
  }
}

TEST(SoundBank, ParryAndClearStartWithTheirKnownValues) {
  Random rng(7);
  SoundBank bank(rng);
  ASSERT_TRUE(bank.parry && bank.clear);
  const struct {
    const char* name;
    const std::vector<std::int16_t>& samples;
    std::vector<std::int16_t> first;
  } cases[] = {
      {"parry", bank.parry->samples(), {1257, 2490, 3678, 4804}},
      {"clear", bank.clear->samples(), {553, 1101, 1636, 2153}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.samples.size(), 8u);
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(c.samples[2 * i], c.first[i]) << "left, frame " << i;
      EXPECT_EQ(c.samples[2 * i + 1], c.first[i]) << "right, frame " << i;
    }
  }
}

TEST(SoundBank, TonesAndChordsRepeatAcrossBanksWhileNoiseFollowsTheGenerator) {
  Random rng_a(1), rng_b(2), rng_a_again(1);
  SoundBank a(rng_a), b(rng_b), a_again(rng_a_again);
  for (const SlotCase& c : SLOTS) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE((a.*c.slot) && (b.*c.slot) && (a_again.*c.slot));
    EXPECT_EQ((a.*c.slot)->samples() == (b.*c.slot)->samples(), !c.noise);
    EXPECT_EQ((a.*c.slot)->samples(), (a_again.*c.slot)->samples());  // same seed, same game
  }
}

TEST(SoundBank, DrawsExactlyOneNumberPerNoiseFrameFromTheGivenGenerator) {
  Random rng(99);
  SoundBank bank(rng);
  Random expected(99);
  for (int i = 0; i < 2205 + 3528; ++i) expected.uniform();
  EXPECT_EQ(rng.uniform(), expected.uniform());
}

TEST(SoundBank, NoiseMixesSevenTenthsNoiseWithThreeTenthsSine) {
  Random rng(5), copy(5);
  const std::vector<std::int16_t> s = to_pcm(noise_wave(rng, 0.05, 0.22, 220.0));
  const double step = 2.0 * 3.14159265358979323846 * 220.0 / 44100.0;
  for (int i = 0; i < 3; ++i) {
    const double u = copy.uniform(-1.0, 1.0);
    const double env = std::exp(-18.0 * i / 2205.0);
    const double expected = (0.7 * u + 0.3 * std::sin(step * (i + 1))) * 0.22 * env * 32767.0;
    EXPECT_NEAR(s[2 * i], expected, 1.0) << "frame " << i;
  }
}

// The envelopes: each sound starts near its amplitude and has fallen to e^-rate of it by the end.
TEST(SoundBank, EnvelopesDecayToTheirFinalLevel) {
  Random rng(3);
  const struct {
    const char* name;
    std::vector<std::int16_t> samples;
    double amp;
    double rate;
  } cases[] = {
      {"tone", to_pcm(tone_wave(900.0, 0.1, 0.3)), 0.3, 6.0},
      {"chord", to_pcm(chord_wave({880.0, 1320.0}, 0.22, 0.24)), 0.24, 4.0},
      {"noise", to_pcm(noise_wave(rng, 0.08, 0.25, 360.0)), 0.25, 18.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t n = c.samples.size() / 2;
    int head = 0, tail = 0;
    for (std::size_t i = 0; i < 200; ++i) head = std::max(head, std::abs(int{c.samples[2 * i]}));
    for (std::size_t i = n - 200; i < n; ++i) {
      tail = std::max(tail, std::abs(int{c.samples[2 * i]}));
    }
    const double full = c.amp * 32767.0;
    EXPECT_GT(head, 0.5 * full);
    EXPECT_LE(head, full);
    // Over the last 200 frames the envelope is at most e^(-rate (n - 200) / n) of full.
    EXPECT_LE(tail, full * std::exp(-c.rate * (n - 200.0) / n) + 1.0);
  }
}

TEST(SoundBank, SynthesisShrugsOffBadArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::vector<std::int16_t> samples;
    std::size_t frames;
    int peak;  // largest magnitude, within 1 %
  } cases[] = {
      {"negative length", to_pcm(tone_wave(900.0, -1.0, 0.3)), 0, 0},
      {"NaN length", to_pcm(tone_wave(900.0, nan, 0.3)), 0, 0},
      {"endless length is capped", to_pcm(tone_wave(900.0, inf, 0.3)), 44100u * 60u, 9830},
      {"NaN frequency is silence", to_pcm(tone_wave(nan, 0.1, 0.3)), 4410, 0},
      {"no frequencies is silence", to_pcm(chord_wave({}, 0.1, 0.3)), 4410, 0},
      {"loud amplitude is clamped", to_pcm(tone_wave(900.0, 0.1, 50.0)), 4410, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.samples.size(), 2 * c.frames);
    int peak = 0;
    for (std::int16_t v : c.samples) peak = std::max(peak, std::abs(int{v}));
    EXPECT_LE(peak, c.peak);
    EXPECT_GE(peak, c.peak * 0.99);
  }
}

TEST(Sound, VolumeIsClampedAndNaNKeepsTheLevel) {
  ASSERT_TRUE(audio::ensure_open());
  std::optional<Sound> sound = Sound::from_samples(to_pcm(tone_wave(900.0, 0.01, 0.3)));
  ASSERT_TRUE(sound);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double in;
    double out;
  } cases[] = {{0.5, 0.5}, {1.7, 1.0},  {-0.2, 0.0}, {0.8, 0.8}, {nan, 0.8},
               {inf, 1.0}, {-inf, 0.0}, {0.0, 0.0},  {1.0, 1.0}};
  for (const auto& c : cases) {
    sound->set_volume(c.in);
    EXPECT_DOUBLE_EQ(sound->volume(), c.out) << "after set_volume(" << c.in << ")";
  }
}

TEST(Sound, RefusesBuffersThatAreNotWholeFrames) {
  ASSERT_TRUE(audio::ensure_open());
  EXPECT_FALSE(Sound::from_samples({1, 2, 3}));
  std::optional<Sound> empty = Sound::from_samples({});
  ASSERT_TRUE(empty);  // a sound of no length is fine and plays as nothing
  EXPECT_EQ(empty->frames(), 0u);
  EXPECT_TRUE(empty->play());
}

TEST(SoundBank, PlaysOnlyWhenEnabledAndTheSlotIsFilled) {
  Random rng(11);
  SoundBank bank(rng);
  ASSERT_TRUE(bank.enabled);
  drain();
  ASSERT_EQ(testing::voices_playing(), 0);

  bank.play(std::nullopt);  // an empty slot while enabled
  EXPECT_EQ(testing::voices_playing(), 0);

  bank.play(bank.clear);
  bank.play(bank.clear);  // the second playback overlaps the first
  EXPECT_EQ(testing::voices_playing(), 2);

  bank.enabled = false;
  bank.play(bank.parry);
  EXPECT_EQ(testing::voices_playing(), 2);
}

// The worst burst the game makes: a parry that throws back a whole boss ring during a focused
// volley storm. Every request must find a voice.
TEST(SoundBank, ABurstOfOverlappingSoundsFindsAVoiceForEveryRequest) {
  Random rng(13);
  SoundBank bank(rng);
  ASSERT_TRUE(bank.enabled);
  drain();
  const struct {
    const std::optional<Sound>& sound;
    int times;
  } burst[] = {{bank.shoot, 2},  {bank.hit, 6},   {bank.parry, 2},
               {bank.damage, 1}, {bank.clear, 2}, {bank.parry_success, 18}};
  int refused = 0;
  for (const auto& b : burst) {
    for (int i = 0; i < b.times; ++i) refused += !b.sound->play();
  }
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(testing::voices_playing(), 31);
}

}  // namespace
}  // namespace vellicor
