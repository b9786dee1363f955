// The program's command line. With no arguments the game starts exactly as designed; every
// option is opt-in. Parsing needs no platform: it runs before anything is initialised, so
// --help, --version and a mistyped option never open a window.
#pragma once

#include <string>
#include <vector>

namespace vellicor {

// The largest --scale the parser takes; whether the display can hold it is checked once the
// display is known (a 16 x window would be 20480 x 11520, beyond any display made today).
constexpr int MAX_SCALE = 16;

struct CommandLine {
  enum class Action {
    play,         // run the game (the replay fields below may ask for a replay instead)
    help,         // print usage_text() on stdout, status 0
    version,      // print version_text() on stdout, status 0
    usage_error,  // print `error` and usage_text() on stderr, status 2
  };
  Action action = Action::play;
  int scale = 0;            // --scale N: the window at N x 1280 x 720; 0 when not given
  bool fullscreen = false;  // --fullscreen: start covering the display
  std::string replay_path;  // --replay FILE: watch a recorded run; empty when not given
  std::string verify_path;  // --verify FILE: re-simulate a recorded run, no window; empty if not
  std::string error;        // usage_error only: one line, no newline, without the program name
};

// Reads the arguments after the program name, left to right. The first --help or --version
// decides at once (what follows is not looked at); the first fault decides likewise. Values go
// as "--scale 2" or "--scale=2". Every option may be given once; --replay and --verify exclude
// each other.
CommandLine parse_command_line(const std::vector<std::string>& args);

// "vellicor": the program's name from the build, the prefix of its messages.
std::string program_name();
// "vellicor 0.1.0": the project's name and version from the build.
std::string version_text();
// The usage, several lines, ending in a newline.
std::string usage_text();

}  // namespace vellicor
