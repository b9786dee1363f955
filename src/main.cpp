// Entry point: the command line, platform up, VellicorApp, run, platform down.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/profile_store.h"
#include "app/replay_commands.h"
#include "app/settings.h"
#include "app/vellicor_app.h"
#include "core/frame_clock.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

// A message of the program on stderr, one line, prefixed with its name.
void say(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", vellicor::program_name().c_str(), line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  // Everything the command line decides on its own is done before the platform starts: no
  // window ever opens for --help, --version or a mistyped option.
  const CommandLine options = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case CommandLine::Action::help:
      std::fputs(usage_text().c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::printf("%s\n", version_text().c_str());
      return 0;
    case CommandLine::Action::usage_error:
      say(options.error);
      std::fputs(usage_text().c_str(), stderr);
      return 2;
    case CommandLine::Action::play:
      break;
  }
  // Verifying needs no platform at all: no window, no audio output (fonts start themselves).
  if (!options.verify_path.empty()) {
    const std::optional<Replay> replay = read_replay_or_say(options.verify_path);
    if (!replay) return REPLAY_UNREADABLE;
    platform::request_no_audio_output();
    return verify_replay_command(*replay);
  }
  // A replay to watch is read before any window opens: an unreadable one opens none.
  std::optional<Replay> watched;
  if (!options.replay_path.empty()) {
    watched = read_replay_or_say(options.replay_path);
    if (!watched) return REPLAY_UNREADABLE;
  }

  // Where the profile lives, worked out once before the platform starts; play and the replay
  // viewer (for the player's volume) read it the same way.
  const ProfileFiles profile_files = game_profile_files();

  // The audio format must be asked for before the platform starts.
  platform::request_audio_format();
  if (!platform::init()) {
    say("cannot start the video system; no display to open a window on");
    return 1;
  }
  if (platform::no_display()) {
    say("no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)");
    platform::shutdown();
    return 1;
  }
  // The display as the options left it (settings.json beside the profile), unless the command
  // line says how to open this run.
  const SettingsStore settings(settings_path_beside(game_profile_files().path));
  const IRect usable = platform::usable_display_area();
  const int most_scale = std::max(1, largest_scale({WIDTH, HEIGHT}, {usable.w, usable.h}));
  WindowOptions window_options;
  if (options.scale > 0 || options.fullscreen) {
    window_options.fullscreen = options.fullscreen;
  } else {
    window_options.fullscreen = settings.settings.fullscreen;
    // A display smaller than the last one: as large as this one holds, without a word.
    if (settings.settings.window_scale > 1) {
      window_options.scale = usable.w > 0 ? std::min(settings.settings.window_scale, most_scale)
                                          : settings.settings.window_scale;
    }
  }
  if (options.scale > 1) {
    // A scale the display cannot hold would put the window partly off it.
    const int most = most_scale;
    if (usable.w > 0 && options.scale > most) {
      say("--scale " + std::to_string(options.scale) + " needs a " +
          std::to_string(WIDTH * options.scale) + " x " + std::to_string(HEIGHT * options.scale) +
          " window; this display holds " + std::to_string(usable.w) + " x " +
          std::to_string(usable.h) + ", at most --scale " + std::to_string(most));
      platform::shutdown();
      return 2;
    }
    window_options.scale = options.scale;
  }
  int status = 0;
  bool abandoned = false;  // the exit stopped waiting for a save or a replay still being written
  {
    // Everything that holds platform resources (window, fonts, sounds) goes before shutdown.
    Window window(WIDTH, HEIGHT, "VELLICOR TRIAL", window_options);
    if (window.usable()) {
      window.set_caption("VELLICOR TRIAL");
      FrameClock clock(FPS);
      Canvas screen(WIDTH, HEIGHT);
      window.share_framebuffer(screen);  // saves a full-window copy per frame where it can
      platform::EventPump events;        // the keyboard and the pads, both read once per frame
      if (watched) {
        // The player's volume, read and never written.
        const ProfileStore player(profile_files);
        const double volume = profile_real(player.data, "volume", 0.8);
        const bool marker =
            SettingsStore(settings_path_beside(player.path())).settings.focus_marker;
        status = watch_replay_command(*watched, window, clock, events, screen, volume, marker);
        watched.reset();
      } else {
        LiveInput input(events, &events);
        Random rng = Random::from_entropy();
        VellicorApp app(screen, input, rng, profile_files);
        app.max_window_scale = most_scale;
        app.show_help_on_first_start();
        app.run(window, clock, events);
        abandoned = app.writes_abandoned();
      }
    } else {
      say("cannot open the window");
      status = 1;
    }
  }
  platform::shutdown();
  if (abandoned) {
    // The writer's thread may still be in a write: no static destructor may run under it. What
    // it had not finished is lost like a save cut off by a crash, with the old files whole.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
