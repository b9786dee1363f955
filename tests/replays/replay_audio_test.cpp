// Sound is not part of a run: the same seed and input give the same replay whether the audio
// output opened or not, and a replay recorded either way verifies in the other. Recording runs in
// child processes (record_replays), since an output once opened stays open for the process.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/replay_commands.h"
#include "platform/audio.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

// Runs `command` through the shell; its exit status.
int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplayAudio, TheSameRunWithAndWithoutSoundAndEachVerifiesInTheOther) {
  testing::TempDir dir;
  const fs::path with = dir.file("with-sound.vrep");
  const fs::path without = dir.file("without-sound.vrep");
  const std::string record = std::string("'") + RECORD_REPLAYS + "' --scenario gameover --seed 7 ";
  ASSERT_EQ(run("SDL_AUDIODRIVER=dummy " + record + "'" + with.string() + "'"), 0);
  ASSERT_EQ(run("SDL_AUDIODRIVER=nonexistent " + record + "'" + without.string() + "'"), 0);
  // The sound bank draws its noise either way, so the run starts from the same generator.
  EXPECT_EQ(testing::read_file(with), testing::read_file(without));

  // Recorded with sound, verified without: the real --verify opens no output.
  EXPECT_EQ(run(std::string("'") + VELLICOR_EXE + "' --verify '" + with.string() + "' >/dev/null"),
            0);

  // Recorded without sound, verified with it: here, where the output opens.
  const std::optional<Replay> replay = read_replay_or_say(without);
  ASSERT_TRUE(replay);
  ASSERT_TRUE(audio::ensure_open());
  Canvas screen(WIDTH, HEIGHT);
  ProfileStore profile = ProfileStore::in_memory();
  const ReplaySessionMaker story = story_session_maker(screen, profile, *replay);
  bool sounded = false;
  const ReplayCheck check = verify_replay(*replay, [&](InputSource& input, Random& rng) {
    std::unique_ptr<VellicorGame> session = story(input, rng);
    sounded = session->sounds.enabled;
    return session;
  });
  EXPECT_TRUE(sounded);
  EXPECT_TRUE(check.matches) << check.detail;
}

}  // namespace
}  // namespace vellicor
