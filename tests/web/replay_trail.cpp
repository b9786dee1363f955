// Prints the trail a stored replay leaves when it is re-simulated: the session's state hash every
// TRAIL_STEP updates and after the last one, with the run's end. Built natively and for node from
// the same source, so comparing the two outputs shows the WebAssembly build playing the same game
// as the desktop's update for update, not only ending where the record says.
//   replay_trail FILE...   (exit status 1 when a file cannot be read or does not verify)
#include <cinttypes>
#include <cstdio>
#include <string>

#include "app/profile_store.h"
#include "app/replay_commands.h"
#include "core/playfield.h"
#include "draw/canvas.h"
#include "platform/audio.h"
#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "session/state_hash.h"

namespace {

constexpr std::uint32_t TRAIL_STEP = 120;  // two seconds of play

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  platform::request_no_audio_output();
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string file = argv[i];
    const std::string name = file.substr(file.find_last_of('/') + 1);
    ReplayReadResult read = read_replay_file(file);
    if (!read.replay) {
      std::printf("%s: unreadable: %s\n", name.c_str(), read.error.c_str());
      status = 1;
      continue;
    }
    Canvas screen(WIDTH, HEIGHT);
    ProfileStore profile = ProfileStore::in_memory();
    ReplayRun run(*read.replay, story_session_maker(screen, profile, *read.replay));
    std::uint32_t updates = 0;
    while (!run.done()) {
      run.step();
      if (++updates % TRAIL_STEP == 0) {
        std::printf("%s: update %u: %016" PRIx64 "\n", name.c_str(), updates,
                    session_state_hash(run.session()));
      }
    }
    const ReplayCheck check = run.check();
    std::printf("%s: end after %u updates, score %lld, %s: %016" PRIx64 "\n", name.c_str(),
                check.updates, static_cast<long long>(check.score),
                check.matches ? "verified" : check.detail.c_str(),
                session_state_hash(run.session()));
    if (!check.matches) status = 1;
  }
  return status;
}
