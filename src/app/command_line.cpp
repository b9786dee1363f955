/*
 * Reads the arguments in one pass, filling a single CommandLine as it goes, and builds the name,
 * version and usage texts. An argument that looks like an option is split at its first '=' into a
 * name and an optional value; flags are settled first, then the options that need a value, which
 * may use up the following argument too. A fault, help or version returns at once with a fresh
 * CommandLine, so no option read before it reaches the caller.
 */
#include "app/command_line.h"

#include <cstddef>
#include <string>
#include <utility>

// The build passes the project's name and version (CMake's project()); a build without them
// still says what it is.
#ifndef VELLICOR_NAME
#define VELLICOR_NAME "vellicor"
#endif
#ifndef VELLICOR_VERSION
#define VELLICOR_VERSION "unknown"
#endif

namespace vellicor {

namespace {

// A whole number from 1 to MAX_SCALE written in plain digits; 0 for anything else.
int parse_scale(const std::string& text) {
  // The length limit also keeps value at or below 9999, so the int cannot overflow. Leading zeros
  // count towards it: "0016" gives 16, "00016" gives 0.
  if (text.empty() || text.size() > 4) return 0;  // four digits are past MAX_SCALE already
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= MAX_SCALE ? value : 0;
}

CommandLine fault(std::string message) {
  CommandLine line;
  line.action = CommandLine::Action::usage_error;
  line.error = std::move(message);
  return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  bool seen_scale = false;
  bool seen_fullscreen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // compare() stops at the end of a shorter string, so an empty argument or "-" needs no length
    // check here. "-h=1" is neither "-h" nor a "--" name and is reported as an unknown option; a
    // bare "--" gets past this test and is refused by name further down.
    if (arg != "-h" && arg.compare(0, 2, "--") != 0) {
      return fault(arg.size() > 1 && arg[0] == '-' ? "unknown option '" + arg + "'"
                                                   : "unexpected argument '" + arg + "'");
    }
    // "--name=value" or "--name value"
    const std::size_t eq = arg.find('=');
    // Without '=' eq is npos and substr takes the whole argument. A later '=' stays in the value:
    // "--replay=a=b" names the file a=b.
    const std::string name = arg.substr(0, eq);
    const bool inline_value = eq != std::string::npos;
    const std::string given = inline_value ? arg.substr(eq + 1) : std::string();

    if (name == "--help" || name == "-h" || name == "--version" || name == "--fullscreen") {
      if (inline_value) return fault(name + " takes no value");
      if (name == "--help" || name == "-h") {
        line = CommandLine{};
        line.action = CommandLine::Action::help;
        return line;
      }
      if (name == "--version") {
        line = CommandLine{};
        line.action = CommandLine::Action::version;
        return line;
      }
      if (seen_fullscreen) return fault("--fullscreen given twice");
      seen_fullscreen = true;
      line.fullscreen = true;
      continue;
    }

    if (name != "--scale" && name != "--replay" && name != "--verify") {
      return fault("unknown option '" + name + "'");
    }
    std::string value = given;
    if (!inline_value) {
      // A file option does not swallow the next option as its file: "--replay --fullscreen" is
      // a missing file (a file really named "--x" can be given as --replay=--x).
      const bool next_is_option = i + 1 < args.size() && name != "--scale" &&
                                  args[i + 1].size() > 1 && args[i + 1][0] == '-';
      // --scale takes whatever follows, so "--scale -2" is reported as a bad number, not as a
      // missing value. A lone "-" is accepted as a file name.
      if (i + 1 >= args.size() || next_is_option) return fault(name + " needs a value");
      value = args[++i];
    }
    if (name == "--scale") {
      if (seen_scale) return fault("--scale given twice");
      seen_scale = true;
      line.scale = parse_scale(value);
      if (line.scale == 0) {
        return fault("--scale takes a whole number from 1 to " + std::to_string(MAX_SCALE) +
                     ", not '" + value + "'");
      }
      continue;
    }
    std::string& path = name == "--replay" ? line.replay_path : line.verify_path;
    // An empty path stands for "not given", so an empty value must be refused before the duplicate
    // test below can rely on it.
    if (value.empty()) return fault(name + " needs a file");
    if (!path.empty()) return fault(name + " given twice");
    path = value;
    if (!line.replay_path.empty() && !line.verify_path.empty()) {
      return fault("--replay and --verify cannot be given together");
    }
  }
  return line;
}

std::string program_name() {
  return VELLICOR_NAME;
}

std::string version_text() {
  return std::string(VELLICOR_NAME) + " " + VELLICOR_VERSION;
}

std::string usage_text() {
  // The name is joined to its neighbours as adjacent string literals, so VELLICOR_NAME must expand
  // to a quoted literal.
  return "usage: " VELLICOR_NAME
         " [--scale N] [--fullscreen] [--replay FILE | --verify FILE]\n"
         "\n"
         "With no options the game opens its 1280 x 720 window.\n"
         "\n"
         "  --scale N        show the picture N times as large (a whole number, 1 up to what the\n"
         "                   display can hold); each picture pixel becomes an N x N block\n"
         "  --fullscreen     start covering the display, the picture as large as it fits, centred\n"
         "                   (Alt+Return or F11 switch between window and full screen at any "
         "time)\n"
         "  --replay FILE    watch a recorded run in the window; Escape stops, P pauses\n"
         "  --verify FILE    re-play a recorded run with no window and no sound; status 0 when it\n"
         "                   ends as recorded, 1 when it does not, 2 when the file cannot be read\n"
         "  -h, --help       print this help and exit\n"
         "  --version        print the name and version and exit\n";
}

}  // namespace vellicor
