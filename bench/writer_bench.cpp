// No file work in a frame, shown from outside: one whole autoplayed story on a fresh profile in a
// real window (run it under Xvfb), the frame loop as VellicorApp::run makes it (the step, the
// present, the pace, then the exit's wait for the writer), while scripts/bench.d/75-writer.sh
// slows every file write, fsync and rename by 50 ms (bench/slow_io_shim.cpp, LD_PRELOAD). A
// fresh profile saves at every award past its best, and the run's end saves (synced) and keeps
// its replay. Afterwards the files on disk are checked: profile.json holds exactly the run's
// record, and replays/ its one replay, which re-plays to the same end.
//
// Beside the gaps, what a long one was: how late the frame clock's sleeps woke, and how long the
// frame thread was runnable but kept from its core (the kernel's run queue delay,
// /proc/thread-self/schedstat), with the CPU the game's other threads (the writer's) took
// meanwhile. A gap with the frame thread kept waiting while the game's other threads did not
// run is other processes' work on the core, not the game's.
//
// Usage: writer_bench [--in-frame] [--markdown] [--trace FILE] [DIR]
//   DIR: where the fresh profile goes.
//   --in-frame: waits for the writer after every frame's update, as the game did when it saved
//   inside the frame: the gaps that the writer's thread takes away.
//   --trace FILE: a line a frame: its wait, the latest wake-up past its time, the step and
//   present, the run queue delay, the other threads' CPU, the lead and the gap (all in ms).
// Goal: no gap between presents over 20 ms, from the first frame to the run's end; both files
// complete and correct. Exit status 0 when met (with --in-frame or --markdown, when the files are
// right: the table says whether the gaps were), 1 when not, 2 when no window could open.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/profile_store.h"
#include "app/replay_commands.h"
#include "app/vellicor_app.h"
#include "bench_support.h"
#include "core/frame_clock.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/events.h"
#include "platform/window.h"
#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "support/app_pilot.h"

namespace {

using namespace vellicor;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The game's monotonic clock, noting how far past its time each sleep of the frame clock woke.
class WatchedTime final : public TimeSource {
 public:
  std::int64_t now_ns() override { return monotonic_time().now_ns(); }
  void sleep_until_ns(std::int64_t deadline_ns) override {
    monotonic_time().sleep_until_ns(deadline_ns);
    const double late = static_cast<double>(now_ns() - deadline_ns) / 1e6;
    lateness.push_back(late);
    frame_late = std::max(frame_late, late);
  }
  std::vector<double> lateness;  // ms, every sleep
  double frame_late = 0.0;       // ms, the latest of the frame's sleeps
};

// Nanoseconds this thread has waited on the run queue so far (runnable, kept from a core), and
// the CPU time the process's other threads have had so far.
struct SchedSample {
  std::int64_t waited_ns = 0;
  std::int64_t others_cpu_ns = 0;
};

SchedSample sched_sample() {
  SchedSample out;
  const std::string self = std::to_string(static_cast<long>(::gettid()));
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
    std::FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r");
    if (f == nullptr) continue;
    long long ran = 0, waited = 0;
    if (std::fscanf(f, "%lld %lld", &ran, &waited) == 2) {
      if (task.path().filename() == self) {
        out.waited_ns = waited;
      } else {
        out.others_cpu_ns += ran;
      }
    }
    std::fclose(f);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool markdown = bench::take_flag(argc, argv, "--markdown");
  const bool in_frame = bench::take_flag(argc, argv, "--in-frame");
  std::FILE* trace = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) != "--trace") continue;
    trace = std::fopen(argv[i + 1], "w");
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    break;
  }
  const fs::path dir =
      argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vellicor-writer-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path profile_path = dir / "profile.json";

  platform::request_audio_format();
  if (!platform::init()) return 2;
  int status = 0;
  {
    Window window(WIDTH, HEIGHT, "VELLICOR TRIAL");
    if (!window.usable()) {
      std::fprintf(stderr, "writer_bench: no window (is DISPLAY set?)\n");
      platform::shutdown();
      return 2;
    }
    WatchedTime time;
    FrameClock clock(FPS, &time);
    Canvas screen(WIDTH, HEIGHT);
    window.share_framebuffer(screen);
    platform::EventPump pump;
    testing::PilotKeyboard keyboard;
    LiveInput input(keyboard);
    Random rng = Random::from_entropy();
    VellicorApp app(screen, input, rng, profile_path);
    keyboard.app = &app;

    std::vector<double> gaps, steps;  // between presents; each frame's step + present
    // Per gap: the frame thread's run queue delay and the other threads' CPU over the frame that
    // ended it (ms).
    std::vector<double> gap_waited, gap_others;
    std::vector<double> gap_work, gap_present;  // the step and the present of that frame (ms)
    SchedSample sched = sched_sample();
    double frame_waited = 0.0, frame_others = 0.0;
    Clock::time_point last_shown{};
    bool shown_once = false;
    int frames = 0, saves_seen = 0;
    std::int64_t high = 0;
    std::optional<std::int64_t> score;
    std::optional<GameState> result;
    while (frames < 60 * 60 * 10) {
      const Clock::time_point waiting = Clock::now();
      time.frame_late = 0.0;
      clock.wait_for_latch(app.live_run() ? nullptr : &pump);
      const Clock::time_point latched = Clock::now();
      std::vector<InputEvent> events = pump.fetch();
      // The keys that lead into the first run; none once it has ended.
      if (frames > 0 && !score) {
        for (const InputEvent& e : testing::scene_keys(app)) events.push_back(e);
      }
      const Clock::time_point start = Clock::now();
      const VellicorApp::Step step = app.step(events, window.needs_present());
      if (in_frame) app.wait_for_writes();
      const Clock::time_point stepped = Clock::now();
      if (step.drawn) window.present(screen);
      const Clock::time_point shown = Clock::now();
      clock.frame_presented();
      // Read after the clock has taken the frame's cost, so the reading is not part of it.
      const SchedSample now = sched_sample();
      frame_waited += static_cast<double>(now.waited_ns - sched.waited_ns) / 1e6;
      frame_others += static_cast<double>(now.others_cpu_ns - sched.others_cpu_ns) / 1e6;
      sched = now;
      if (trace != nullptr) {
        std::fprintf(trace,
                     "%d wait %.3f late %.3f fetch %.3f step %.3f present %.3f queued %.3f "
                     "others %.3f lead %.3f gap %.3f\n",
                     frames, ms(latched - waiting), time.frame_late, ms(start - latched),
                     ms(stepped - start), ms(shown - stepped), frame_waited, frame_others,
                     static_cast<double>(clock.lead_ns()) / 1e6,
                     step.drawn && shown_once ? ms(shown - last_shown) : 0.0);
      }
      ++frames;
      if (app.session && app.session->high_score > high) {
        high = app.session->high_score;
        ++saves_seen;  // an award past the best: a save handed over in this frame
      }
      if (!score) {
        steps.push_back(ms(shown - start));
        if (step.drawn) {
          if (shown_once) {
            gaps.push_back(ms(shown - last_shown));
            gap_waited.push_back(frame_waited);
            gap_others.push_back(frame_others);
            gap_work.push_back(ms(stepped - start));
            gap_present.push_back(ms(shown - stepped));
          }
          last_shown = shown;
          shown_once = true;
        }
      }
      if (step.drawn) frame_waited = frame_others = 0.0;  // else both go on into the next gap
      if (!score && app.session && app.session->finished) {
        score = app.session->score;
        result = app.session->result;
      }
      if (score && !app.live_run()) break;  // the run's end frame has been shown
    }
    const Clock::time_point closing = Clock::now();
    const bool finished = app.finish_writes([&pump] { return pump.fetch(); });
    const double exit_wait_ms = ms(Clock::now() - closing);

    // The files, as a later start of the game would read them.
    bool profile_ok = false, replay_ok = false;
    std::string replay_note = "no replay";
    if (score) {
      ProfileRecord expected = default_profile();
      expected["high_score"] = *score;
      expected["story_best"] = *score;
      std::string bytes;
      profile_ok = read_profile_file(profile_path, bytes) && bytes == profile_text(expected);
      std::vector<fs::path> replays;
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(dir / "replays", ec)) replays.push_back(e.path());
      if (replays.size() == 1) {
        const ReplayReadResult r = read_replay_file(replays[0]);
        if (r.replay) {
          Canvas check_screen(WIDTH, HEIGHT);
          ProfileStore none = ProfileStore::in_memory();
          const ReplayCheck check =
              verify_replay(*r.replay, story_session_maker(check_screen, none, *r.replay));
          replay_ok = r.replay->score == *score && check.matches;
          replay_note =
              bench::format("%s, %u updates, %s", replays[0].filename().c_str(), r.replay->updates,
                            check.matches ? "re-plays to its end" : "does NOT verify");
        } else {
          replay_note = "unreadable: " + r.error;
        }
      } else {
        replay_note = bench::format("%zu files in replays/", replays.size());
      }
    }
    const double worst = gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end());
    const long over = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 20.0; });
    const bool gaps_ok = over == 0;
    // The frames the thread waited over 1 ms for its core, and the most CPU the game's other
    // threads had in any of them. Each long gap by what made it, in this order: the frame
    // thread kept from its core over 1 ms; a present that waited over 3 ms for the X server
    // (which answers every present, and has its own core to wait for); the frame's own work over
    // 3 ms; anything else (the schedule itself).
    long kept = 0, by_queue = 0, by_server = 0, by_work = 0, by_other = 0;
    double kept_longest = 0.0, others_most = 0.0;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
      if (gap_waited[i] > 1.0) {
        ++kept;
        kept_longest = std::max(kept_longest, gap_waited[i]);
        others_most = std::max(others_most, gap_others[i]);
      }
      if (gaps[i] <= 20.0) continue;
      if (gap_waited[i] > 1.0) {
        ++by_queue;
      } else if (gap_present[i] > 3.0) {
        ++by_server;
      } else if (gap_work[i] > 3.0) {
        ++by_work;
      } else {
        ++by_other;
      }
    }
    if (trace != nullptr) std::fclose(trace);
    const bool files_ok = finished && profile_ok && replay_ok;
    const char* way =
        in_frame ? "writes waited for in their frame (as before)" : "writes on the writer's thread";
    if (markdown) {
      bench::Table t({way, "figure", "goal", "verdict"});
      t.row({"run played",
             bench::format("%zu presents, %s, score %lld, %d saves handed over", gaps.size() + 1,
                           result == GameState::victory ? "victory" : "game over",
                           static_cast<long long>(score.value_or(-1)), saves_seen + 1),
             "", ""});
      t.row({"gap between presents",
             bench::format("median %.2f ms, p99 %.2f, max %.1f; %ld over 20 ms",
                           percentile(gaps, 0.5), percentile(gaps, 0.99), worst, over),
             "none over 20 ms", in_frame ? "(for contrast)" : bench::verdict(gaps_ok)});
      // Beside the gaps: a gap far longer than the longest frame is the machine waking the
      // process late, not work in the frame.
      t.row({"frame: step + present",
             bench::format("%s, max %.2f ms", bench::median_p99(steps).c_str(),
                           steps.empty() ? 0.0 : *std::max_element(steps.begin(), steps.end())),
             "", ""});
      t.row({"frame clock's sleeps: woke past their time",
             bench::format("%s, max %.2f ms", bench::median_p99(time.lateness).c_str(),
                           time.lateness.empty()
                               ? 0.0
                               : *std::max_element(time.lateness.begin(), time.lateness.end())),
             "", ""});
      t.row({"frame thread kept from its core (run queue) over 1 ms",
             bench::format("%ld frames, longest %.2f ms; the game's other threads ran at most "
                           "%.2f ms in any of them",
                           kept, kept_longest, others_most),
             "", ""});
      t.row({"gaps over 20 ms, by what made them",
             bench::format("%ld the frame thread kept from its core, %ld a present waiting over "
                           "3 ms for the X server, %ld the frame's own work, %ld anything else",
                           by_queue, by_server, by_work, by_other),
             "", ""});
      t.row({"exit's wait for the writer", bench::format("%.0f ms", exit_wait_ms), "", ""});
      t.row({"profile.json afterwards",
             profile_ok ? "exactly the run's record" : "NOT the run's record", "complete, correct",
             bench::verdict(profile_ok)});
      t.row({"replay afterwards", replay_note, "complete, correct", bench::verdict(replay_ok)});
      t.print();
    } else {
      std::printf("%s\n", way);
      std::printf("presents %zu  gaps median %.2f p99 %.2f max %.1f ms, %ld over 20 ms\n",
                  gaps.size() + 1, percentile(gaps, 0.5), percentile(gaps, 0.99), worst, over);
      std::printf(
          "sleeps woke late: %s; kept from the core over 1 ms: %ld frames, longest "
          "%.2f ms\n",
          bench::median_p99(time.lateness).c_str(), kept, kept_longest);
      std::printf("gaps over 20 ms: %ld kept from the core, %ld X server, %ld work, %ld other\n",
                  by_queue, by_server, by_work, by_other);
      std::printf("score %lld  saves %d  exit wait %.0f ms  profile %s  replay %s (%s)\n",
                  static_cast<long long>(score.value_or(-1)), saves_seen + 1, exit_wait_ms,
                  profile_ok ? "ok" : "WRONG", replay_ok ? "ok" : "WRONG", replay_note.c_str());
    }
    // The page shows a missed goal as missed; only files that came out wrong fail the section.
    status = files_ok && (gaps_ok || in_frame || markdown) ? 0 : 1;
  }
  platform::shutdown();
  fs::remove_all(dir);
  return status;
}
