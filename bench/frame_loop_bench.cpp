// The real frame loop on the title scene, in a real window (run it under Xvfb:
// scripts/bench-all.sh --only frame-loop). Each pass is exactly VellicorApp::run's: fetch events,
// update, draw, present, pace. Reports the frame interval (time between successive frame starts)
// and the process's CPU time over the run.
//
// Usage: frame_loop_bench [SECONDS] [--no-draw] [--markdown]   (default 10 s)
//   --no-draw skips VellicorApp::draw (the frame keeps its last picture): the loop's own cost,
//   events, update, present and pacing, apart from what the scene costs to paint.
//   --markdown prints the figures as one markdown table row per line of the plain output.
// Goals: mean interval 16.67 ms +- 0.05, 99th percentile <= 17.5 ms, CPU <= 3 % of one core.
// Exit status 0 when every goal is met, 1 when one is missed, 2 when no window could open.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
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

namespace {

using Clock = std::chrono::steady_clock;

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // every thread of the process, user and system
  auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

// How late this machine wakes a thread from a plain 15 ms sleep, in ms: the floor under every
// pacing figure. On a loaded, shared machine this alone can exceed the 99th-percentile goal.
std::vector<double> wake_latencies(int count) {
  std::vector<double> late;
  for (int i = 0; i < count; ++i) {
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(15);
    std::this_thread::sleep_until(due);
    late.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
  }
  return late;
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

double mean(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  const bool markdown = bench::take_flag(argc, argv, "--markdown");
  double seconds = 10.0;
  bool draw = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-draw") {
      draw = false;
    } else {
      seconds = std::max(1.0, std::atof(argv[i]));
    }
  }
  constexpr int WARM_UP = 30;  // frames before measuring: fonts and caches settle

  const std::vector<double> wake = wake_latencies(120);

  platform::request_audio_format();
  if (!platform::init()) return 2;
  int status = 0;
  {
    Window window(WIDTH, HEIGHT, "VELLICOR TRIAL");
    if (!window.usable()) {
      std::fprintf(stderr, "frame_loop_bench: no window (is DISPLAY set?)\n");
      platform::shutdown();
      return 2;
    }
    FrameClock clock(FPS);
    Canvas screen(WIDTH, HEIGHT);
    window.share_framebuffer(screen);  // as main does
    platform::EventPump events;
    LiveInput input(events, &events);
    Random rng = Random::from_entropy();
    // A profile path that does not exist: the defaults, and nothing of the player's is touched.
    VellicorApp app(screen, input, rng,
                    std::filesystem::temp_directory_path() / "vellicor-bench-no-profile.json");

    // Intervals between presents (what the screen shows; the late latch keeps them on the grid)
    // and between frame starts (when each frame reads its input).
    std::vector<double> intervals, starts, work, present, pace;
    Clock::time_point last_start{}, last_shown{};
    double cpu_start = 0.0;
    Clock::time_point wall_start{};
    const int frames = WARM_UP + static_cast<int>(seconds * FPS);
    for (int i = 0; i <= frames; ++i) {
      // The body of VellicorApp::run: the wait first, then the frame.
      clock.wait_for_latch(app.live_run() ? nullptr : &events);
      const Clock::time_point start = Clock::now();
      if (i > WARM_UP) pace.push_back(ms(start - last_shown));
      if (i == WARM_UP) {
        cpu_start = cpu_seconds();
        wall_start = start;
      }
      if (i > WARM_UP) starts.push_back(ms(start - last_start));
      if (i == frames) break;
      last_start = start;
      const bool keep_running = app.update(events.fetch());
      if (draw || i == 0) app.draw();
      const Clock::time_point drawn = Clock::now();
      window.present(screen);
      const Clock::time_point shown = Clock::now();
      clock.frame_presented();
      if (i > WARM_UP) intervals.push_back(ms(shown - last_shown));
      last_shown = shown;
      if (i >= WARM_UP) {
        work.push_back(ms(drawn - start));
        present.push_back(ms(shown - drawn));
      }
      if (!keep_running) break;
    }
    const double cpu = cpu_seconds() - cpu_start;
    const double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
    if (intervals.empty()) {
      std::fprintf(stderr, "frame_loop_bench: closed before measuring\n");
      status = 1;
    } else {
      const double interval_mean = mean(intervals);
      const double p99 = percentile(intervals, 0.99);
      const double cpu_share = 100.0 * cpu / wall;
      // Where the long intervals come from: the frame's own work, or a wake-up that came late.
      int long_frames = 0;
      int long_work = 0;
      for (size_t k = 0; k < intervals.size() && k < work.size(); ++k) {
        if (intervals[k] <= 17.5) continue;
        long_frames += 1;
        if (work[k] + present[k] > 1000.0 / FPS) long_work += 1;
      }
      const bool mean_ok = interval_mean > 16.6167 && interval_mean < 16.7167;
      const bool p99_ok = p99 <= 17.5;
      const bool cpu_ok = cpu_share <= 3.0;
      if (markdown) {
        using bench::format;
        if (draw) {
          std::printf(
              "Denominators: one frame at 60 fps (16.7 ms) for times, one core for CPU "
              "shares.\n\n");
        }
        bench::Table t(
            {draw ? "title scene" : "title scene, not drawn", "figure", "goal", "verdict"});
        t.row({"frames measured", format("%zu over %.1f s", intervals.size(), wall), "", ""});
        t.row({"frame interval (between presents)",
               format("mean %.3f ms, median %.3f, p99 %.3f, max %.2f", interval_mean,
                      percentile(intervals, 0.5), p99,
                      *std::max_element(intervals.begin(), intervals.end())),
               "mean 16.667 +- 0.05 ms, p99 <= 17.5 ms", bench::verdict(mean_ok && p99_ok)});
        t.row({"intervals over 17.5 ms",
               format("%d, of which %d with update + draw + present over a period", long_frames,
                      long_work),
               "", ""});
        t.row({"between input reads", bench::median_p99(starts), "", ""});
        t.row({"update + draw", bench::median_p99(work), "", ""});
        t.row({"present", bench::median_p99(present), "", ""});
        t.row({"lead learnt (input read this long before a frame is due)",
               bench::ms(static_cast<double>(clock.lead_ns()) / 1e6), "", ""});
        t.row({"process CPU", format("%.2f %% of one core", cpu_share), draw ? "<= 3 %" : "",
               draw ? bench::verdict(cpu_ok) : ""});
        t.row({"this machine's wake-up lateness (plain 15 ms sleeps, before the run)",
               bench::median_p99(wake), "", ""});
        t.print();
      } else {
        std::printf(
            "machine wake-up      late by median %.3f ms, p90 %.3f, p99 %.3f (plain sleeps)\n",
            percentile(wake, 0.5), percentile(wake, 0.9), percentile(wake, 0.99));
        std::printf("frames measured      %zu over %.2f s (title scene%s)\n", intervals.size(),
                    wall, draw ? "" : ", not drawn");
        std::printf(
            "frame interval       mean %.3f ms, median %.3f, p99 %.3f, min %.3f, max %.3f\n",
            interval_mean, percentile(intervals, 0.5), p99,
            *std::min_element(intervals.begin(), intervals.end()),
            *std::max_element(intervals.begin(), intervals.end()));
        std::printf("update + draw        median %.3f ms, p99 %.3f\n", percentile(work, 0.5),
                    percentile(work, 0.99));
        std::printf("present              median %.3f ms, p99 %.3f\n", percentile(present, 0.5),
                    percentile(present, 0.99));
        std::printf("pacing wait          median %.3f ms (lead at the end %.3f ms)\n",
                    percentile(pace, 0.5), static_cast<double>(clock.lead_ns()) / 1e6);
        std::printf(
            "intervals > 17.5 ms  %d, of which %d with update + draw + present over a period\n",
            long_frames, long_work);
        std::printf("process CPU          %.2f %% of one core (%.3f s)\n", cpu_share, cpu);
        std::printf("goals                mean %s, p99 %s, cpu %s\n", mean_ok ? "met" : "MISSED",
                    p99_ok ? "met" : "MISSED", cpu_ok ? "met" : "MISSED");
      }
      status = markdown || (mean_ok && p99_ok && cpu_ok) ? 0 : 1;
    }
  }
  platform::shutdown();
  return status;
}
