// The replay file: what the writer's bytes read back as, and every kind of file the reader must
// refuse with a reason instead of playing it.
#include "replay/replay_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// A short game over: 130 updates of a few held actions and one parry press, two checkpoints.
Replay sample() {
  Replay r;
  r.build = "vellicor 0.1.0";
  r.start = {0x0123456789ABCDEFULL, 2, 3, 0xFFFFFFFFFFFFFFFFULL};
  for (int i = 0; i < 50; ++i) r.push_input(0x0010);  // shoot
  r.push_input(0x2030);                               // shoot + parry, parry just pressed
  for (int i = 0; i < 79; ++i) r.push_input(0x0011);  // shoot + up
  r.checkpoints = {0xDEADBEEF, 0x01020304};
  r.result = RunResult::gameover;
  r.score = 23703;
  r.updates = 130;
  r.final_hash = 0x1122334455667788ULL;
  return r;
}

void expect_same(const Replay& a, const Replay& b) {
  EXPECT_EQ(a.build, b.build);
  EXPECT_EQ(a.start, b.start);
  EXPECT_EQ(a.runs, b.runs);
  EXPECT_EQ(a.checkpoint_interval, b.checkpoint_interval);
  EXPECT_EQ(a.checkpoints, b.checkpoints);
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.updates, b.updates);
  EXPECT_EQ(a.final_hash, b.final_hash);
}

void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// A file with the right checksum after `bytes` were edited: what a hostile writer can make.
std::string resealed(std::string bytes) {
  put_u32(bytes, bytes.size() - 4, crc32(std::string_view(bytes).substr(0, bytes.size() - 4)));
  return bytes;
}

// Offsets in sample()'s bytes: the 16-byte prefix, the build name, then the header fields.
constexpr std::size_t BUILD_AT = 17;
constexpr std::size_t STATE_AT = BUILD_AT + 14;
constexpr std::size_t RESULT_AT = STATE_AT + 32;
constexpr std::size_t UPDATES_AT = RESULT_AT + 1 + 8;
constexpr std::size_t INTERVAL_AT = UPDATES_AT + 4 + 8;
constexpr std::size_t RUN_COUNT_AT = INTERVAL_AT + 8;
constexpr std::size_t RUNS_AT = RUN_COUNT_AT + 4 + 2 * 4;

TEST(ReplayFile, ReadsBackWhatItWroteAndWritesItAgainByteForByte) {
  const Replay r = sample();
  ASSERT_EQ(r.runs.size(), 3u);
  EXPECT_EQ(r.runs[1], (InputRun{0x2030, 1}));
  const std::string bytes = encode_replay(r);
  const ReplayReadResult back = decode_replay(bytes);
  ASSERT_TRUE(back.replay) << back.error;
  expect_same(*back.replay, r);
  EXPECT_EQ(encode_replay(*back.replay), bytes);
  EXPECT_EQ(back.replay->runs, (std::vector<InputRun>{{0x0010, 50}, {0x2030, 1}, {0x0011, 79}}));
  // 130 updates packed into three runs: the header and 3 x 3 bytes of input.
  EXPECT_EQ(bytes.size(), RUNS_AT + 3 * 3 + 4);
}

TEST(ReplayFile, AHarderLevelIsFormatTwoWithItsByteAndNormalStaysFormatOne) {
  // NORMAL writes format 1, which every build reads, without a level byte: a run from before
  // levels is NORMAL, and writing it again gives its bytes.
  const std::string normal = encode_replay(sample());
  EXPECT_EQ(normal.substr(8, 2), std::string("\x01\x00", 2));
  const ReplayReadResult old = decode_replay(normal);
  ASSERT_TRUE(old.replay) << old.error;
  EXPECT_EQ(old.replay->level, Level::normal);
  for (const Level level : {Level::tempest, Level::abyss}) {
    Replay r = sample();
    r.level = level;
    const std::string bytes = encode_replay(r);
    EXPECT_EQ(bytes.substr(8, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(bytes.size(), normal.size() + 1);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[RESULT_AT + 1]), static_cast<std::uint8_t>(level));
    const ReplayReadResult back = decode_replay(bytes);
    ASSERT_TRUE(back.replay) << back.error;
    expect_same(*back.replay, r);
    EXPECT_EQ(back.replay->level, level);
    EXPECT_EQ(encode_replay(*back.replay), bytes);
  }
  // Format 2 names a harder level; NORMAL there, or a level this build does not know, is
  // refused: every accepted file has one form.
  Replay tempest = sample();
  tempest.level = Level::tempest;
  const std::string good = encode_replay(tempest);
  for (const char level : {'\x00', '\x03', '\xFF'}) {
    std::string b = good;
    b[RESULT_AT + 1] = level;
    const ReplayReadResult r = decode_replay(resealed(b));
    EXPECT_FALSE(r.replay) << int(level);
    EXPECT_EQ(r.error.rfind("damaged: unknown level", 0), 0u) << r.error;
  }
}

TEST(ReplayFile, APracticeIsFormatThreeWithItsLevelAndStartWaveOnEveryLevel) {
  // Format 3 is format 2 and the start wave after the level: NORMAL's practice too, and a
  // practice from the first wave, which a story run is not.
  const std::string story = encode_replay(sample());
  for (const Level level : {Level::normal, Level::tempest, Level::abyss}) {
    for (const int wave : {0, 6, STORY_WAVES - 1}) {
      Replay r = sample();
      r.level = level;
      r.practice_wave = wave;
      const std::string bytes = encode_replay(r);
      EXPECT_EQ(bytes.substr(8, 2), std::string("\x03\x00", 2));
      ASSERT_EQ(bytes.size(), story.size() + 2);
      EXPECT_EQ(static_cast<std::uint8_t>(bytes[RESULT_AT + 1]), static_cast<std::uint8_t>(level));
      EXPECT_EQ(static_cast<std::uint8_t>(bytes[RESULT_AT + 2]), wave);
      const ReplayReadResult back = decode_replay(bytes);
      ASSERT_TRUE(back.replay) << back.error;
      expect_same(*back.replay, r);
      EXPECT_EQ(back.replay->level, level);
      EXPECT_EQ(back.replay->practice_wave, wave);
      EXPECT_EQ(encode_replay(*back.replay), bytes);
    }
  }
  EXPECT_FALSE(decode_replay(story).replay->practice_wave) << "a story run stays one";
  // A start the story does not have, or a level this build does not know, is refused.
  Replay practice = sample();
  practice.practice_wave = 3;
  const std::string good = encode_replay(practice);
  struct Case {
    std::size_t at;
    char byte;
    const char* reason;
  };
  const Case cases[] = {
      {RESULT_AT + 2, '\x0A', "damaged: start wave 10 is not in the story"},
      {RESULT_AT + 2, '\xFF', "damaged: start wave 255 is not in the story"},
      {RESULT_AT + 1, '\x03', "damaged: unknown level 3"},
      {RESULT_AT + 1, '\xFF', "damaged: unknown level 255"},
  };
  for (const Case& c : cases) {
    std::string b = good;
    b[c.at] = c.byte;
    const ReplayReadResult r = decode_replay(resealed(b));
    EXPECT_FALSE(r.replay) << c.reason;
    EXPECT_EQ(r.error, c.reason);
  }
}

TEST(ReplayFile, PacksALongRunIntoAFewBytes) {
  Replay r = sample();
  r.runs.clear();
  for (std::uint32_t i = 0; i < REPLAY_MAX_UPDATES; ++i) r.push_input(0x0001);
  r.updates = REPLAY_MAX_UPDATES;
  r.checkpoints.assign(REPLAY_MAX_UPDATES / REPLAY_CHECKPOINT_INTERVAL, 7);
  const std::string bytes = encode_replay(r);
  ASSERT_TRUE(decode_replay(bytes).replay);
  EXPECT_EQ(bytes.size(), RUNS_AT + r.checkpoints.size() * 4 - 2 * 4 + 2 + 3 + 4);
}

TEST(ReplayFile, ChecksumIsTheStandardCrc32) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);  // the published check value
  EXPECT_EQ(crc32(""), 0u);
}

TEST(ReplayFile, RefusesDamagedForeignNewerAndHostileFilesWithAReason) {
  const std::string good = encode_replay(sample());
  auto edited = [&](std::size_t at, std::string with) {
    std::string b = good;
    b.replace(at, with.size(), with);
    return b;
  };
  auto with_u32 = [&](std::size_t at, std::uint32_t v) {
    std::string b = good;
    put_u32(b, at, v);
    return b;
  };
  Replay unpacked = sample();
  unpacked.runs = {{0x0010, 50}, {0x0010, 80}};  // two runs with the same input in a row
  Replay short_input = sample();
  short_input.runs.back().length -= 1;
  Replay wrong_checkpoints = sample();
  wrong_checkpoints.checkpoints.push_back(5);
  // The first run's length (50, one byte) written in two, or as five bytes with bits past 32:
  // the rest of the file and its size and checksum as they should be.
  auto length_written_as = [&](std::string form) {
    std::string b = good;
    b.replace(RUNS_AT + 2, 1, form);
    put_u32(b, 12, static_cast<std::uint32_t>(b.size()));
    return resealed(b);
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // the start of the one-line reason
  };
  const Case cases[] = {
      {"empty", "", "not a replay file"},
      {"a profile", "{\n  \"high_score\": 0\n}", "not a replay file"},
      {"magic only", good.substr(0, 8), "cut short"},
      {"cut in half", good.substr(0, good.size() / 2), "cut short"},
      {"last byte gone", good.substr(0, good.size() - 1), "cut short"},
      {"a byte more", good + "x", "damaged: 1 bytes after its end"},
      {"newer format", edited(8, std::string("\x04\x00", 2)),
       "made by a newer build (format 4; this build reads up to 3)"},
      {"format 0", edited(8, std::string("\x00\x00", 2)), "unknown format 0"},
      {"one flipped bit", edited(RUNS_AT, std::string(1, good[RUNS_AT] ^ 0x04)),
       "damaged: checksum mismatch"},
      {"huge declared size", with_u32(12, 0xFFFFFFF0u), "declares"},
      {"unknown flags", resealed(edited(10, std::string("\x01\x00", 2))), "uses features"},
      {"control character in build", resealed(edited(BUILD_AT, "\n")), "damaged: bad build name"},
      {"zero generator", resealed(edited(STATE_AT, std::string(32, '\0'))),
       "damaged: generator state all zero"},
      {"unknown result", resealed(edited(RESULT_AT, "\x07")), "damaged: unknown result 7"},
      {"no updates", resealed(with_u32(UPDATES_AT, 0)), "damaged: 0 updates"},
      {"too many updates", resealed(with_u32(UPDATES_AT, REPLAY_MAX_UPDATES + 1)), "damaged:"},
      {"zero interval", resealed(with_u32(INTERVAL_AT, 0)), "damaged: checkpoint interval 0"},
      {"run count past the file", resealed(with_u32(RUN_COUNT_AT, 100)),
       "damaged: lists longer than the file"},
      {"run count of four billion", resealed(with_u32(RUN_COUNT_AT, 0xFFFFFFFFu)),
       "damaged: input run count"},
      {"overlong length", resealed(edited(RUNS_AT + 2, "\xB2\x00")), "damaged:"},
      {"length not in shortest form", length_written_as(std::string("\xB2\x00", 2)),
       "damaged: run length not in its shortest form"},
      {"length past 32 bits", length_written_as("\xB2\x80\x80\x80\x10"),
       "damaged: run length beyond 32 bits"},
      {"unpacked runs", encode_replay(unpacked), "damaged: input runs not packed"},
      {"input short of the updates", encode_replay(short_input), "damaged: less input"},
      {"checkpoints wrong", encode_replay(wrong_checkpoints), "damaged: checkpoint count"},
  };
  for (const Case& c : cases) {
    const ReplayReadResult r = decode_replay(c.bytes);
    EXPECT_FALSE(r.replay) << c.what;
    EXPECT_EQ(r.error.rfind(c.reason, 0), 0u) << c.what << ": " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
  }
}

TEST(ReplayFile, NoSingleFlippedBitAndNoTruncationGetsThrough) {
  const std::string good = encode_replay(sample());
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string b = good;
      b[at] = static_cast<char>(b[at] ^ (1 << bit));
      EXPECT_FALSE(decode_replay(b).replay) << "byte " << at << " bit " << bit;
    }
  }
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(decode_replay(good.substr(0, n)).replay) << n << " bytes";
  }
}

TEST(ReplayFile, ReadsOnlyRegularFilesOfBoundedSizeWithoutBlocking) {
  TempDir dir;
  const fs::path good = dir.file("good.vrep");
  write_file(good, encode_replay(sample()));
  const ReplayReadResult ok = read_replay_file(good);
  ASSERT_TRUE(ok.replay) << ok.error;
  EXPECT_EQ(ok.replay->score, 23703);

  EXPECT_EQ(read_replay_file(dir.file("missing.vrep")).error,
            "cannot open: No such file or directory");
  EXPECT_EQ(read_replay_file(dir.path()).error, "not a regular file");
  const fs::path fifo = dir.file("fifo.vrep");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(read_replay_file(fifo).error, "not a regular file");  // returns, with no writer
  const fs::path huge = dir.file("huge.vrep");
  write_file(huge, "");
  fs::resize_file(huge, REPLAY_MAX_FILE_BYTES + 1);  // sparse: no disk is filled
  EXPECT_EQ(read_replay_file(huge).error.find("more than a replay can hold") != std::string::npos,
            true);
  // The kernel's files say 0 bytes and give more: a file that grows while it is read is refused,
  // never decoded from a prefix or read without bound.
  EXPECT_EQ(read_replay_file("/proc/self/status").error, "changed while it was read");
}

}  // namespace
}  // namespace vellicor
