// The real frame loop during play, in a real window (run it under Xvfb:
// scripts/bench-all.sh --only play-loop). Start-up is main's (platform, window, clock, VellicorApp)
// and every pass is VellicorApp::run's: fetch events, update, draw, present, pace. The session is
// played by the autoplay pilot through a KeyboardSource, and the scene keys a player would press
// (any key on the title, Return on story select, the shoot key after a run ends) are added to
// the frame's events, so the loop never leaves play for more than a frame or two.
//
// Usage: play_loop_bench [SECONDS] [--launched-at NS] [--markdown]   (default 30 s of play)
//   --launched-at: CLOCK_REALTIME in ns when the process was launched (`date +%s%N` in the
//   script right before exec); without it the kernel's start time (10 ms steps) is used.
// Goals: 60.0 +- 0.1 frames per second, frame interval p99 <= 17.5 ms, process CPU <= 4 % of
// one core (the pilot's own decisions included), first frame presented <= 100 ms after launch,
// peak resident memory <= 48 MB.
// Exit status 0 when every goal is met, 1 when one is missed, 2 when no window could open.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/vellicor_app.h"
#include "bench_support.h"
#include "core/playfield.h"
#include "input/live_input.h"
#include "draw/canvas.h"
#include "platform/events.h"
#include "core/frame_clock.h"
#include "platform/keyboard.h"
#include "core/random.h"
#include "platform/window.h"
#include "support/app_pilot.h"
#include "support/autoplay.h"

namespace {

using namespace vellicor;
using Clock = std::chrono::steady_clock;

double realtime_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Milliseconds since the kernel started this process (field 22 of /proc/self/stat, in clock
// ticks since boot, against /proc/uptime); -1 when unreadable.
double ms_since_kernel_start() {
  std::ifstream stat_file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  const size_t paren = stat.rfind(')');  // the command name may hold spaces
  if (paren == std::string::npos) return -1;
  std::istringstream fields(stat.substr(paren + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) {
      std::ifstream uptime_file("/proc/uptime");
      double uptime = 0;
      if (!(uptime_file >> uptime)) return -1;
      const double start_s = std::atof(field.c_str()) / static_cast<double>(sysconf(_SC_CLK_TCK));
      return (uptime - start_s) * 1000.0;
    }
  }
  return -1;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // every thread of the process, user and system
  auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  const double entered_main_ns = realtime_ns();
  const double kernel_ms_at_main = ms_since_kernel_start();
  const bool markdown = bench::take_flag(argc, argv, "--markdown");
  double seconds = 30.0;
  double launched_ns = -1.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--launched-at" && i + 1 < argc) {
      launched_ns = std::atof(argv[++i]);
    } else {
      seconds = std::max(1.0, std::atof(argv[i]));
    }
  }
  constexpr int WARM_UP = 30;  // frames of play before measuring

  const auto dir = std::filesystem::temp_directory_path() / "vellicor-play-loop-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "profile.json");

  // main's start-up, step for step.
  platform::request_audio_format();
  if (!platform::init()) return 2;
  int status = 0;
  {
    Window window(WIDTH, HEIGHT, "VELLICOR TRIAL");
    if (!window.usable()) {
      std::fprintf(stderr, "play_loop_bench: no window (is DISPLAY set?)\n");
      platform::shutdown();
      return 2;
    }
    window.set_caption("VELLICOR TRIAL");
    FrameClock clock(FPS);
    Canvas screen(WIDTH, HEIGHT);
    window.share_framebuffer(screen);  // as main does
    platform::EventPump pump;          // as main's, though the pilot plays instead of its keyboard
    testing::PilotKeyboard keyboard;
    LiveInput input(keyboard);
    Random rng = Random::from_entropy();
    VellicorApp app(screen, input, rng, dir / "profile.json");
    keyboard.app = &app;

    double first_frame_ns = -1.0;
    // Intervals between frame starts (when each frame reads its input) and between presents
    // (what the screen shows): the late latch keeps the presents on the grid.
    std::vector<double> intervals, shown_intervals, work, present;
    int victories = 0, game_overs = 0;
    const SessionGame* counted = nullptr;
    Clock::time_point last_start{}, last_shown{}, wall_start{};
    double cpu_start = 0.0;
    int play_frames = 0;  // frames since the first session began
    const int frames_wanted = WARM_UP + static_cast<int>(seconds * FPS);
    for (int frame = 0;; ++frame) {
      // The body of VellicorApp::run: the wait first, then the frame.
      clock.wait_for_latch(app.live_run() ? nullptr : &pump);
      const Clock::time_point start = Clock::now();
      if (play_frames == WARM_UP) {
        cpu_start = cpu_seconds();
        wall_start = start;
      }
      if (play_frames > WARM_UP) intervals.push_back(ms(start - last_start));
      if (play_frames == frames_wanted) break;
      last_start = start;

      std::vector<InputEvent> events = pump.fetch();
      // The first frame is drawn as the real program draws it, before any key arrives.
      if (frame > 0) {
        for (const InputEvent& e : testing::scene_keys(app)) events.push_back(e);
      }
      if (app.session && app.session->finished && app.session.get() != counted) {
        counted = app.session.get();
        (app.session->result == GameState::victory ? victories : game_overs) += 1;
      }
      const bool keep_running = app.update(events);
      app.draw();
      const Clock::time_point drawn = Clock::now();
      window.present(screen);
      const Clock::time_point shown = Clock::now();
      if (first_frame_ns < 0) first_frame_ns = realtime_ns();
      clock.frame_presented();
      if (play_frames > WARM_UP) shown_intervals.push_back(ms(shown - last_shown));
      last_shown = shown;
      // Counting starts with the first session and then runs on through every scene.
      if (play_frames > 0 || app.scene == Scene::session) ++play_frames;
      if (play_frames > WARM_UP) {
        work.push_back(ms(drawn - start));
        present.push_back(ms(shown - drawn));
      }
      if (!keep_running) break;
    }
    const double cpu = cpu_seconds() - cpu_start;
    const double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();

    if (intervals.empty()) {
      std::fprintf(stderr, "play_loop_bench: closed before measuring\n");
      status = 1;
    } else {
      const double fps = static_cast<double>(intervals.size()) / wall;
      const double p99 = percentile(shown_intervals, 0.99);
      const double cpu_share = 100.0 * cpu / wall;
      const double startup_ms = launched_ns > 0
                                    ? (first_frame_ns - launched_ns) / 1e6
                                    : kernel_ms_at_main + (first_frame_ns - entered_main_ns) / 1e6;
      const long peak_kib = peak_rss_kib();
      const bool fps_ok = fps >= 59.9 && fps <= 60.1;
      const bool p99_ok = p99 <= 17.5;
      const bool cpu_ok = cpu_share <= 4.0;
      const bool startup_ok = startup_ms <= 100.0;
      const double peak_mb = peak_kib * 1024.0 / 1e6;
      const bool rss_ok = peak_mb <= 48.0;
      if (markdown) {
        using bench::format;
        using bench::verdict;
        std::printf(
            "Denominators: one frame at 60 fps (16.7 ms) for times, one core for CPU "
            "shares.\n\n");
        bench::Table t({"autoplayed play in a window", "figure", "goal", "verdict"});
        t.row({"play measured",
               format("%zu frames over %.1f s (%d victories, %d game overs)", intervals.size(),
                      wall, victories, game_overs),
               "", ""});
        t.row({"frames per second", format("%.3f", fps), "60.0 +- 0.1", verdict(fps_ok)});
        t.row({"frame interval (between presents)",
               format("median %.3f ms, p99 %.3f, max %.2f", percentile(shown_intervals, 0.5), p99,
                      *std::max_element(shown_intervals.begin(), shown_intervals.end())),
               "p99 <= 17.5 ms", verdict(p99_ok)});
        t.row({"between input reads",
               format("median %.3f ms, p99 %.3f, max %.2f", percentile(intervals, 0.5),
                      percentile(intervals, 0.99),
                      *std::max_element(intervals.begin(), intervals.end())),
               "", ""});
        t.row({"update + draw (with the pilot's decisions)", bench::median_p99(work), "", ""});
        t.row({"present", bench::median_p99(present), "", ""});
        t.row({"process CPU", format("%.2f %% of one core", cpu_share), "<= 4 %", verdict(cpu_ok)});
        t.row({"launch to first presented frame",
               format("%.1f ms (main entered at %.1f ms)", startup_ms,
                      launched_ns > 0 ? (entered_main_ns - launched_ns) / 1e6 : kernel_ms_at_main),
               "<= 100 ms", verdict(startup_ok)});
        t.row({"peak resident memory", format("%.1f MB (%.1f MiB)", peak_mb, peak_kib / 1024.0),
               "<= 48 MB", verdict(rss_ok)});
        t.print();
      } else {
        std::printf("play measured        %zu frames over %.2f s (%d victories, %d game overs)\n",
                    intervals.size(), wall, victories, game_overs);
        std::printf("frames per second    %.3f\n", fps);
        std::printf(
            "frame interval       median %.3f ms, p99 %.3f, min %.3f, max %.3f (presents)\n",
            percentile(shown_intervals, 0.5), p99,
            *std::min_element(shown_intervals.begin(), shown_intervals.end()),
            *std::max_element(shown_intervals.begin(), shown_intervals.end()));
        std::printf("input reads          median %.3f ms, p99 %.3f apart\n",
                    percentile(intervals, 0.5), percentile(intervals, 0.99));
        std::printf("update + draw        median %.3f ms, p99 %.3f, max %.3f\n",
                    percentile(work, 0.5), percentile(work, 0.99),
                    *std::max_element(work.begin(), work.end()));
        std::printf("present              median %.3f ms, p99 %.3f, max %.3f\n",
                    percentile(present, 0.5), percentile(present, 0.99),
                    *std::max_element(present.begin(), present.end()));
        std::printf("process CPU          %.2f %% of one core (%.3f s)\n", cpu_share, cpu);
        std::printf("first frame shown    %.1f ms after %s (main entered at %.1f ms)\n", startup_ms,
                    launched_ns > 0 ? "launch" : "the kernel started the process",
                    launched_ns > 0 ? (entered_main_ns - launched_ns) / 1e6 : kernel_ms_at_main);
        std::printf("peak resident memory %.1f MB (%.1f MiB)\n", peak_mb, peak_kib / 1024.0);
        auto v = [](bool ok) { return ok ? "met" : "MISSED"; };
        std::printf("goals                fps %s, p99 %s, cpu %s, first frame %s, memory %s\n",
                    v(fps_ok), v(p99_ok), v(cpu_ok), v(startup_ok), v(rss_ok));
      }
      status = markdown || (fps_ok && p99_ok && cpu_ok && startup_ok && rss_ok) ? 0 : 1;
    }
  }
  platform::shutdown();
  std::filesystem::remove_all(dir);
  return status;
}
