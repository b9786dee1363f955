// The game with no audio output at all: an audio driver that cannot open. Its own executable, so
// no earlier test has opened the output in this process.
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "presentation/sound_bank.h"
#include "presentation/synthesis.h"
#include "support/headless.h"
#include "support/sdl_probe.h"

namespace vellicor {
namespace {

// Before anything touches SDL's audio: the driver is chosen when the subsystem starts.
void no_audio_driver() {
  ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
}

TEST(SoundBankWithoutOutput, ASessionStartsSilentlyAndPlayingDoesNothing) {
  no_audio_driver();
  std::optional<testing::HeadlessSession> run;
  ASSERT_NO_THROW(run.emplace());
  const SoundBank& sounds = run->game->sounds;
  EXPECT_FALSE(sounds.enabled);
  EXPECT_FALSE(audio::is_open());
  // The output failed before the first sound, so every slot is empty.
  for (const std::optional<Sound>* slot : {&sounds.parry, &sounds.parry_success, &sounds.shoot,
                                           &sounds.hit, &sounds.damage, &sounds.clear}) {
    EXPECT_FALSE(slot->has_value());
    sounds.play(*slot);
  }
  EXPECT_EQ(testing::voices_playing(), 0);

  // The game runs on: a parry (which plays a sound) and a dozen frames change nothing here.
  run->game->controls = {{Action::parry, {keys::letter('k')}}};
  run->keyboard.keys.press(keys::letter('k'));
  for (int i = 0; i < 12; ++i) run->game->update();
  EXPECT_GT(run->game->player.parry_timer, 0);
  EXPECT_EQ(testing::voices_playing(), 0);
}

TEST(SoundBankWithoutOutput, EveryNewBankTriesAgainAndDrawsItsNoiseAsWithOutput) {
  no_audio_driver();
  Random rng(1);
  SoundBank first(rng);
  SoundBank second(rng);
  EXPECT_FALSE(first.enabled);
  EXPECT_FALSE(second.enabled);
  // The noise is drawn all the same, one number per frame of the two noise sounds, so the game
  // sees the same generator as with sound (sound_bank_test checks the same count with output).
  Random expected(1);
  for (int i = 0; i < 2 * (2205 + 3528); ++i) expected.uniform();
  EXPECT_EQ(rng.state(), expected.state());
  EXPECT_FALSE(Sound::from_samples(to_pcm(tone_wave(900.0, 0.1, 0.3))).has_value());
  EXPECT_FALSE(audio::ensure_open());
}

}  // namespace
}  // namespace vellicor
