// The replay options of the command line: vellicor --verify FILE and vellicor --replay FILE.
#pragma once

#include <filesystem>
#include <optional>

#include "app/profile_store.h"
#include "core/frame_clock.h"
#include "draw/canvas.h"
#include "platform/events.h"
#include "platform/window.h"
#include "replay/replay_file.h"
#include "replay/replay_run.h"

namespace vellicor {

// Exit statuses of both commands.
constexpr int REPLAY_MATCHES = 0;  // the run ended as recorded (or watching was stopped)
constexpr int REPLAY_DIFFERS = 1;  // re-simulated, but not to the recorded end
constexpr int REPLAY_UNREADABLE = 2;

// Story sessions on `level` (practices from `practice_wave`, when it is given) drawing on `screen`
// over `profile` (ProfileStore::in_memory(), so re-simulating never writes the player's profile):
// every recorded run was played in one. No defaults: a harder run re-simulated on NORMAL, or a
// practice as a story run, parts from its record at once.
ReplaySessionMaker story_session_maker(Canvas& screen, ProfileStore& profile, Level level,
                                       std::optional<int> practice_wave);
// The sessions `replay` was played in: its level, and its practice start if it is a practice.
ReplaySessionMaker story_session_maker(Canvas& screen, ProfileStore& profile, const Replay& replay);

// The same story sessions as watching shows them (see watch_replay_command): HI-SCORE reads the
// score the recorded run ends with, the only score the replay holds besides the running one
// (`profile`'s high score is set to it), and the HUD names the keys that work while watching
// (REPLAY_KEY_LINES, REPLAY_END_PROMPT) instead of the game's. Drawing only: the run and its
// checks are those of story_session_maker.
// A demo (`demo`) names the one thing that works there instead: DEMO_KEY_LINES, DEMO_END_PROMPT.
ReplaySessionMaker watch_session_maker(Canvas& screen, ProfileStore& profile, const Replay& replay,
                                       bool demo = false);
inline const char* const REPLAY_KEY_LINES[3] = {"PAUSE  P", "STOP  ESC", ""};
constexpr const char* REPLAY_END_PROMPT = "Press ESC to leave";
inline const char* const DEMO_KEY_LINES[3] = {"PRESS ANY KEY", "", ""};
constexpr const char* DEMO_END_PROMPT = "Press any key";

// Reads `file`; when it cannot be read (missing, damaged, cut short, newer format) says why in
// one line on stderr ("vellicor: FILE: damaged: checksum mismatch") and gives nothing.
std::optional<Replay> read_replay_or_say(const std::filesystem::path& file);

// Re-simulates the run headless, as fast as it can (the caller asked for no audio output and
// opened no window), and prints one line on stdout: "verified: victory, score 30125, 1452
// updates", or "differs: ...; recorded ...; <where it first differed>". REPLAY_MATCHES or
// REPLAY_DIFFERS.
int verify_replay_command(const Replay& replay);

// Plays the run in the window at the frame clock's pace with a small "REPLAY" tag, in a session
// of watch_session_maker. The keyboard is ignored but for Escape (stop at once) and P (pause and
// resume); closing the window stops too. The last frame stays up for REPLAY_END_HOLD frames, then
// the same line as --verify is printed. REPLAY_MATCHES when the run ended as recorded or was
// stopped, REPLAY_DIFFERS when it ran to another end. `volume` is the profile's, read and never
// written; `focus_marker` the player's setting (settings.json), read and never written.
int watch_replay_command(const Replay& replay, Window& window, FrameClock& clock,
                         platform::EventPump& events, Canvas& screen, double volume,
                         bool focus_marker = true);
constexpr int REPLAY_END_HOLD = 90;  // 1.5 s: the end message stays readable

}  // namespace vellicor
