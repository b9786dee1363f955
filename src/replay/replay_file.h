// The replay file: one finished run, as re-simulating it needs it. The byte layout is in
// docs/replay-format.md; this is its only reader and writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "session/levels.h"

namespace vellicor {

// The newest format this build reads and writes. Format 2 is format 1 with the level's byte after
// the result; format 3 is format 2 with the practice's start wave after the level. Every run is
// written in the oldest format that holds it: a NORMAL story run in format 1, so a build before
// levels reads it; a story run on a harder level in 2; a practice run (from any wave, the first
// too) in 3. A build that could not re-play a run refuses its file as newer.
constexpr std::uint16_t REPLAY_FORMAT_VERSION = 3;
constexpr std::uint16_t REPLAY_FORMAT_WITHOUT_LEVEL = 1;  // every such run is a NORMAL story run
constexpr std::uint16_t REPLAY_FORMAT_WITH_LEVEL = 2;     // a story run on a harder level
constexpr std::uint16_t REPLAY_FORMAT_PRACTICE = 3;       // a practice run, on any level
constexpr const char* REPLAY_EXTENSION = ".vrep";

// Bounds the reader holds every declared length to, so no file makes it allocate without
// bound: six hours of updates at 60 per second (a longer run is played on but not recorded),
// and the largest file such a run can make with a new input on every update.
constexpr std::uint32_t REPLAY_MAX_UPDATES = 60 * 60 * 60 * 6;
constexpr std::size_t REPLAY_MAX_FILE_BYTES = 8u << 20;
constexpr std::size_t REPLAY_MAX_BUILD_LENGTH = 64;

// A state fingerprint is stored after every this many updates, so a replay that parts from its
// record says within a second where.
constexpr std::uint32_t REPLAY_CHECKPOINT_INTERVAL = 60;

// One update's input as a replay holds it: bit i of the low byte is action i held ("up",
// "down", "left", "right", "shoot", "parry", "dash", "focus", the profile's order); the high
// byte holds, in the same bits, the presses the update's edge detection saw.
using ReplayInput = std::uint16_t;

// `length` updates in a row with the same input.
struct InputRun {
  ReplayInput input = 0;
  std::uint32_t length = 0;
  friend bool operator==(const InputRun& a, const InputRun& b) {
    return a.input == b.input && a.length == b.length;
  }
};

enum class RunResult : std::uint8_t { gameover = 1, victory = 2 };

// The 32 bits of a 64-bit state fingerprint that a checkpoint keeps.
inline std::uint32_t checkpoint_of(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

struct Replay {
  std::string build;           // version_text() of the build that recorded it
  Random::State start{};       // the generator right before the run's first update
  std::vector<InputRun> runs;  // the input of every update, run-length packed, in order
  // checkpoint_of(fingerprint) after updates N, 2N, ... (N = checkpoint_interval), as many as
  // the run has whole intervals.
  std::uint32_t checkpoint_interval = REPLAY_CHECKPOINT_INTERVAL;
  std::vector<std::uint32_t> checkpoints;
  RunResult result = RunResult::gameover;
  Level level = Level::normal;  // the level the run was played on
  // A practice run: the wave it began at (0-based, below STORY_WAVES). None: a story run, from
  // the first wave.
  std::optional<int> practice_wave;
  std::int64_t score = 0;
  std::uint32_t updates = 0;     // updates in the run, the last one the one that ended it
  std::uint64_t final_hash = 0;  // session_state_hash after the last update

  // Appends one update's input, extending the last run when it is the same.
  void push_input(ReplayInput input);
};

// The whole file's bytes (format 1 for a NORMAL story run, 2 for a harder one, 3 for a practice
// run), checksum included. The replay must be
// well-formed (the reader's rules); anything else is a fault of the recorder.
std::string encode_replay(const Replay& replay);

struct ReplayReadResult {
  std::optional<Replay> replay;
  std::string error;  // one line, no newline, when `replay` is empty
};

// Reads a replay from bytes. Refuses, with a one-line reason: another file type, a newer
// format, a file cut short or with bytes after its end, a checksum mismatch, any declared
// length beyond the bounds above or inconsistent with the rest.
ReplayReadResult decode_replay(std::string_view bytes);
// Reads a replay file: a regular file of at most REPLAY_MAX_FILE_BYTES (a FIFO, a device or a
// directory is refused without blocking), then decode_replay.
ReplayReadResult read_replay_file(const std::filesystem::path& path);

// The format version a file declares, from its first ten bytes alone (no checksum is checked);
// none when it cannot be read or is not a replay file. Enough to tell a practice run from a story
// run without reading the whole file.
std::optional<std::uint16_t> replay_file_format(const std::filesystem::path& path);

// CRC-32 (IEEE 802.3, the one zip and PNG use) of `bytes`.
std::uint32_t crc32(std::string_view bytes);

}  // namespace vellicor
