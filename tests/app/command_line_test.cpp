#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellicor {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> args;
  Action action;
  int scale = 0;
  bool fullscreen = false;
  std::string replay;
  std::string verify;
  std::string error;  // the whole one-line message for usage_error
};

std::string describe(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += " [" + a + "]";
  return text.empty() ? "(no arguments)" : text;
}

// Lists the parser takes: what it decided and what it read.
struct Accepted {
  std::vector<std::string> args;
  Action action;
  int scale;
  bool fullscreen;
  std::string replay;
  std::string verify;
};

TEST(CommandLineTest, AcceptedArgumentLists) {
  const std::vector<Accepted> cases = {
      // With nothing given the game plays as designed.
      {{}, Action::play, 0, false, "", ""},
      {{"--help"}, Action::help, 0, false, "", ""},
      {{"-h"}, Action::help, 0, false, "", ""},
      {{"--version"}, Action::version, 0, false, "", ""},
      // The first --help or --version wins; nothing after it is looked at, not even faults,
      // and nothing read before it is kept.
      {{"--scale", "2", "--help", "--bogus"}, Action::help, 0, false, "", ""},
      {{"--version", "--help"}, Action::version, 0, false, "", ""},
      // Scale: both spellings, the whole range.
      {{"--scale", "2"}, Action::play, 2, false, "", ""},
      {{"--scale=3"}, Action::play, 3, false, "", ""},
      {{"--scale", "1"}, Action::play, 1, false, "", ""},
      {{"--scale", "16"}, Action::play, 16, false, "", ""},
      {{"--scale", "02"}, Action::play, 2, false, "", ""},
      // Fullscreen, alone and with a scale (the window's size when F11 leaves full screen).
      {{"--fullscreen"}, Action::play, 0, true, "", ""},
      {{"--fullscreen", "--scale", "2"}, Action::play, 2, true, "", ""},
      // Replay files: parsed here, carried out elsewhere.
      {{"--replay", "run.vrep"}, Action::play, 0, false, "run.vrep", ""},
      {{"--verify=dir/run.vrep"}, Action::play, 0, false, "", "dir/run.vrep"},
      {{"--replay=--odd"}, Action::play, 0, false, "--odd", ""},
      {{"--replay", "a.vrep", "--scale", "2"}, Action::play, 2, false, "a.vrep", ""},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(describe(c.args));
    const CommandLine got = parse_command_line(c.args);
    EXPECT_EQ(c.action, got.action);
    EXPECT_EQ("", got.error);
    EXPECT_EQ(c.scale, got.scale);
    EXPECT_EQ(c.fullscreen, got.fullscreen);
    EXPECT_EQ(c.replay, got.replay_path);
    EXPECT_EQ(c.verify, got.verify_path);
  }
}

// Lists the parser refuses, with the one-line reason (main adds the program's name).
struct Refused {
  std::vector<std::string> args;
  std::string error;
};

TEST(CommandLineTest, RefusedArgumentLists) {
  const std::string range = "--scale takes a whole number from 1 to 16, not ";
  const std::vector<Refused> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},  // the first word that decides
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"--Scale", "2"}, "unknown option '--Scale'"},
      {{"--"}, "unknown option '--'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-help"}, "unknown option '-help'"},
      {{"play"}, "unexpected argument 'play'"},
      {{"-"}, "unexpected argument '-'"},
      {{""}, "unexpected argument ''"},
      {{"--fullscreen", "2"}, "unexpected argument '2'"},
      {{"--scale", "0"}, range + "'0'"},
      {{"--scale", "17"}, range + "'17'"},
      {{"--scale", "-1"}, range + "'-1'"},
      {{"--scale", "+2"}, range + "'+2'"},
      {{"--scale", "1.5"}, range + "'1.5'"},
      {{"--scale", "2x"}, range + "'2x'"},
      {{"--scale", "99999999999"}, range + "'99999999999'"},
      {{"--scale="}, range + "''"},
      {{"--scale"}, "--scale needs a value"},
      {{"--scale", "2", "--scale", "2"}, "--scale given twice"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--fullscreen", "--fullscreen"}, "--fullscreen given twice"},
      {{"--help=me"}, "--help takes no value"},
      {{"--replay"}, "--replay needs a value"},
      {{"--verify", "--scale"}, "--verify needs a value"},
      {{"--replay="}, "--replay needs a file"},
      {{"--replay", "a", "--replay", "b"}, "--replay given twice"},
      {{"--replay", "a", "--verify", "b"}, "--replay and --verify cannot be given together"},
      {{"--verify", "b", "--replay=a"}, "--replay and --verify cannot be given together"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(describe(c.args));
    const CommandLine got = parse_command_line(c.args);
    EXPECT_EQ(Action::usage_error, got.action);
    EXPECT_EQ(c.error, got.error);
  }
}

TEST(CommandLineTest, VersionAndUsageComeFromTheBuild) {
  EXPECT_EQ("vellicor", program_name());
  const std::string version = version_text();
  ASSERT_EQ(0u, version.rfind("vellicor ", 0));
  const std::string number = version.substr(9);
  // major.minor.patch, all digits, as project(VERSION) gives it
  int dots = 0;
  for (char c : number) {
    if (c == '.') {
      ++dots;
    } else {
      EXPECT_TRUE(c >= '0' && c <= '9') << number;
    }
  }
  EXPECT_EQ(2, dots) << number;
  const std::string usage = usage_text();
  for (const char* option :
       {"--scale N", "--fullscreen", "--replay FILE", "--verify FILE", "--help", "--version"}) {
    EXPECT_NE(std::string::npos, usage.find(option)) << option;
  }
  EXPECT_EQ('\n', usage.back());
}

}  // namespace
}  // namespace vellicor
