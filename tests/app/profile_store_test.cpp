// ProfileStore: what a profile file loads as, what the bindings resolve to, and the exact text
// the next save writes, against fixtures in profile_fixtures/ (<case>.in.json is the file found
// on disk, <case>.saved.json the file the next save must write, byte for byte).
#include "app/profile_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string fixture(const std::string& name) {
  const fs::path path = fs::path(PROFILE_FIXTURES) / name;
  EXPECT_TRUE(fs::exists(path)) << path;
  return read_file(path);
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// Key codes of names the keys:: constants lack (SDL's values: scancode | 1 << 30).
constexpr KeyCode RCTRL = (1 << 30) | 228;
constexpr KeyCode LALT = (1 << 30) | 226;
constexpr KeyCode E_ACUTE = 0xE9;  // a single character names the key that types it

NamedBindings default_controls() {
  using namespace keys;
  return {{"up", {letter('w'), UP}},     {"down", {letter('s'), DOWN}},
          {"left", {letter('a'), LEFT}}, {"right", {letter('d'), RIGHT}},
          {"shoot", {letter('j')}},      {"parry", {letter('k')}},
          {"dash", {LSHIFT, RSHIFT}},    {"focus", {letter('l')}}};
}

// The default bindings with some actions replaced, and new ones appended in the given order.
NamedBindings with(const NamedBindings& changes) {
  NamedBindings out = default_controls();
  for (const auto& [action, codes] : changes) {
    bool found = false;
    for (auto& [name, list] : out) {
      if (name == action) {
        list = codes;
        found = true;
      }
    }
    if (!found) out.emplace_back(action, codes);
  }
  return out;
}

struct FileCase {
  const char* name;        // input fixture "<name>.in.json"; "no_file" means no file on disk
  const char* saved;       // fixture the next save must write
  NamedBindings bindings;  // what bindings_to_keycodes must give
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

using keys::letter;
const FileCase FILE_CASES[] = {
    {"no_file", "default.saved.json", with({})},
    // Edge cases of the merge.
    {"shoot_space", "shoot_space.saved.json", with({{"shoot", {keys::SPACE}}})},
    {"rejected_name", "rejected_name.saved.json", with({})},
    {"empty_list", "empty_list.saved.json", with({})},
    {"j_rejected_k", "j_rejected_k.saved.json", with({{"shoot", {letter('j'), letter('k')}}})},
    {"extra_reordered", "extra_reordered.saved.json",
     with({{"up", {letter('i')}}, {"focus", {RCTRL}}})},
    {"volume_int", "volume_int.saved.json", with({})},
    {"volume_real", "volume_real.saved.json", with({})},
    {"bom", "default.saved.json", with({})},
    // Case-blind names; a new action with no valid name has no default to fall back on.
    {"extra_action", "extra_action.saved.json",
     with({{"up", {letter('i')}}, {"taunt", {letter('t'), LALT}}, {"ghost", {}}})},
    {"repeated_key", "repeated_key.saved.json",
     with({{"up", {letter('w'), letter('w'), letter('w')}}})},
    {"duplicate_keys", "duplicate_keys.saved.json", with({{"shoot", {keys::SPACE}}})},
    {"crlf", "crlf.saved.json", with({})},
    {"empty_object", "default.saved.json", with({})},
    {"controls_empty", "default.saved.json", with({})},
    // Values of the wrong shape are kept as read; bindings fall back per action.
    {"top_level_list", "default.saved.json", with({})},
    {"top_level_string", "default.saved.json", with({})},
    {"controls_not_object", "controls_not_object.saved.json", with({})},
    {"binding_not_list", "binding_not_list.saved.json", with({})},
    {"mixed_list", "mixed_list.saved.json", with({{"shoot", {keys::SPACE, letter('l')}}})},
    {"scores_not_numbers", "scores_not_numbers.saved.json", with({})},
    {"real_scores", "real_scores.saved.json", with({})},
    {"big_numbers", "big_numbers.saved.json", with({})},
    // Non-ASCII written as itself, only '"', '\\' and U+0000..U+001F escaped, "\/" as "/".
    {"strings", "strings.saved.json", with({{"shoot", {E_ACUTE}}, {"bell\a", {}}})},
    // Not a profile: the defaults.
    {"nan", "default.saved.json", with({})},
    {"infinity", "default.saved.json", with({})},
    {"invalid_utf8", "default.saved.json", with({})},
    {"utf8_surrogate", "default.saved.json", with({})},
    {"utf8_overlong", "default.saved.json", with({})},
    {"truncated", "default.saved.json", with({})},
    {"trailing_text", "default.saved.json", with({})},
    {"comment", "default.saved.json", with({})},
    {"number_overflow", "default.saved.json", with({})},
    {"empty", "default.saved.json", with({})},
};

class ProfileFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ProfileFile, LoadsResolvesAndSavesAsRequired) {
  const FileCase& c = GetParam();
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  const bool has_file = std::string(c.name) != "no_file";
  const std::string input = has_file ? fixture(std::string(c.name) + ".in.json") : "";
  if (has_file) write_file(path, input);

  ProfileStore store(path);
  // Loading never writes: no file appears, a damaged one stays as it was.
  if (has_file) {
    EXPECT_EQ(read_file(path), input);
  } else {
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_EQ(entries(dir.path()).size(), has_file ? 1u : 0u);

  EXPECT_EQ(store.bindings_to_keycodes(), c.bindings);
  for (const auto& [action, codes] : c.bindings) EXPECT_EQ(store.action_keycodes(action), codes);
  EXPECT_TRUE(store.action_keycodes("no such action").empty());

  // Resolution leaves the record as read; so the save shows what the merge kept.
  store.save();
  const std::string expected = fixture(c.saved);
  EXPECT_EQ(read_file(path), expected);
  EXPECT_EQ(profile_text(store.data), expected);
  // A file that is not a profile is kept aside, whole, before the save replaces it.
  bool is_profile = false;
  profile_from_bytes(input, &is_profile);
  const bool damaged = has_file && !is_profile;
  EXPECT_EQ(store.notice().empty(), !damaged);
  if (damaged) {
    EXPECT_EQ(entries(dir.path()),
              (std::vector<std::string>{"profile.json", "profile.json.damaged"}));
    EXPECT_EQ(read_file(dir.file("profile.json.damaged")), input);
  } else {
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"profile.json"});
  }

  // The saved file loads back to the same record.
  const ProfileStore again(path);
  EXPECT_EQ(again.data, store.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileFile, ::testing::ValuesIn(FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileText, DefaultRecordHasTheExactForm) {
  const std::string text = profile_text(default_profile());
  EXPECT_EQ(text, fixture("default.saved.json"));
  EXPECT_EQ(text.size(), 412u);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '}');  // no line break after the final brace

  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  lines.push_back(text.substr(start));
  ASSERT_EQ(lines.size(), 36u);

  const std::vector<std::string> head = {"{",
                                         "  \"high_score\": 0,",
                                         "  \"story_best\": 0,",
                                         "  \"volume\": 0.8,",
                                         "  \"controls\": {",
                                         "    \"up\": [",
                                         "      \"w\",",
                                         "      \"up\"",
                                         "    ],",
                                         "    \"down\": ["};
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;
  const std::vector<std::string> tail = {"      \"l\"", "    ]", "  }", "}"};
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[32 + i], tail[i]);
}

TEST(ProfileDefaults, EveryUseStartsFromAFreshCopy) {
  TempDir dir;
  ProfileStore a(dir.file("profile.json"));
  a.data["high_score"] = 900;
  a.data["controls"]["shoot"] = ProfileRecord::array({"space"});
  a.data["controls"].erase("parry");

  const ProfileStore b(dir.file("profile.json"));
  EXPECT_EQ(b.data, default_profile());
  EXPECT_EQ(profile_text(default_profile()), fixture("default.saved.json"));
  // A record left without controls by code still plays on the default keys.
  a.data = 5;
  EXPECT_EQ(a.bindings_to_keycodes(), default_controls());
}

std::string nested(std::size_t depth, const std::string& inner = "") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(ProfileNesting, DeepInputGivesTheDefaultsWithoutOverflowingTheStack) {
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;  // false: the defaults
  };
  const std::vector<Case> cases = {
      {"a million lists", nested(1000000), false},
      {"a million lists under volume", "{\"volume\": " + nested(1000000) + "}", false},
      {"a million open lists, never closed", std::string(1000000, '['), false},
      {"512 levels in all", "{\"volume\": " + nested(MAX_PROFILE_DEPTH - 1, "1") + "}", true},
      {"513 levels in all", "{\"volume\": " + nested(MAX_PROFILE_DEPTH, "1") + "}", false},
      {"brackets inside a string do not count",
       "{\"volume\": \"" + std::string(100000, '[') + "\\\"{{\"}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProfileRecord record = profile_from_bytes(c.bytes);
    EXPECT_EQ(record == default_profile(), !c.loads);
    if (c.loads) {
      // And it round-trips through the written form.
      EXPECT_EQ(profile_from_bytes(profile_text(record)), record);
    }
  }
}

TEST(ProfileConversions, NumbersAreCutTowardZeroAndClamped) {
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* json;  // the value of "v"
    std::int64_t as_int;
    double as_real;
  };
  const Case cases[] = {
      {"12", 12, 12.0},
      {"-7", -7, -7.0},
      {"1234.99", 1234, 1234.99},
      {"-1234.99", -1234, -1234.99},
      {"-0.5", 0, -0.5},
      {"1e20", MAX, 1e20},
      {"-1e20", MIN, -1e20},
      {"9223372036854775807", MAX, 9223372036854775807.0},
      {"9223372036854775808", MAX, 9223372036854775808.0},  // read as unsigned
      {"18446744073709551615", MAX, 18446744073709551615.0},
      {"-9223372036854775808", MIN, -9223372036854775808.0},
      {"99999999999999999999", MAX, 1e20},  // past uint64: read as a real
      // Not numbers: the fallback (-1 and 0.8 here).
      {"\"12\"", -1, 0.8},
      {"true", -1, 0.8},
      {"null", -1, 0.8},
      {"[1]", -1, 0.8},
      {"{\"v\": 1}", -1, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const ProfileRecord record = ProfileRecord::parse(std::string("{\"v\": ") + c.json + "}");
    EXPECT_EQ(profile_int(record, "v", -1), c.as_int);
    EXPECT_DOUBLE_EQ(profile_real(record, "v", 0.8), c.as_real);
  }
  const ProfileRecord defaults = default_profile();
  EXPECT_EQ(profile_int(defaults, "absent", 3), 3);
  EXPECT_DOUBLE_EQ(profile_real(defaults, "volume", 0.0), 0.8);
  EXPECT_EQ(profile_int(ProfileRecord::array({1}), "v", 4), 4);
  EXPECT_DOUBLE_EQ(profile_real(ProfileRecord("x"), "v", 0.5), 0.5);
}

TEST(ProfileSave, WritesOnlyThroughARenameAndCreatesTheFile) {
  TempDir dir;
  ProfileStore store(dir.file("profile.json"));
  store.data["high_score"] = 1;
  store.save(Durability::Buffered);
  store.data["high_score"] = 2;
  store.save(Durability::Synced);
  EXPECT_EQ(profile_int(ProfileStore(store.path()).data, "high_score", 0), 2);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"profile.json"});
}

// Runs `body` in a child process and waits for it; false if the child crashed.
template <typename F>
bool in_child(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProfileSave, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  const std::string old = fixture("shoot_space.saved.json");

  // A full disk: the file-size limit makes write() fail part way (EFBIG).
  write_file(path, old);
  EXPECT_TRUE(in_child([&] {
    ProfileStore store(path);
    store.data["controls"]["taunt"] = ProfileRecord::array({std::string(4000, 'x')});
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    store.save();
  }));
  EXPECT_EQ(read_file(path), old);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"profile.json"});

  // A directory in the file's place: the rename fails.
  fs::remove(path);
  fs::create_directory(path);
  ProfileStore blocked(path);
  blocked.save();
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"profile.json"});

  // A directory that is gone: nothing is created anywhere.
  ProfileStore nowhere(dir.file("missing") / "profile.json");
  nowhere.save();
  EXPECT_FALSE(fs::exists(dir.file("missing")));
}

TEST(ProfileSave, RemovesTemporaryFilesThatKilledSavesLeft) {
  TempDir dir;
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);  // reaped: its id names no process now
  const std::string live = std::to_string(::getppid());

  const std::string stale_dead = "profile.json.tmp-" + std::to_string(dead) + "-0";
  const std::string busy_live = "profile.json.tmp-" + live + "-4";  // another game saving now
  const std::string stale_old = "profile.json.tmp-" + live + "-5";  // pid reused long after
  const std::vector<std::string> unrelated = {
      "profile.json.bak", "other.json.tmp-" + std::to_string(dead) + "-0", "profile.json.tmp-x-1"};
  for (const auto& n : {stale_dead, busy_live, stale_old}) write_file(dir.file(n), "{\"high");
  for (const auto& n : unrelated) write_file(dir.file(n), "keep");
  fs::last_write_time(dir.file(stale_old),
                      fs::file_time_type::clock::now() - std::chrono::minutes(30));

  ProfileStore store(dir.file("profile.json"));
  store.save(Durability::Buffered);

  EXPECT_FALSE(fs::exists(dir.file(stale_dead)));
  EXPECT_FALSE(fs::exists(dir.file(stale_old)));
  EXPECT_TRUE(fs::exists(dir.file(busy_live)));
  for (const auto& n : unrelated) EXPECT_EQ(read_file(dir.file(n)), "keep") << n;
  EXPECT_EQ(read_file(dir.file("profile.json")), fixture("default.saved.json"));
}

}  // namespace
}  // namespace vellicor
