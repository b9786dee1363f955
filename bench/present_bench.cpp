// What presenting costs at each window size and present path: VellicorApp's real loop (fetch
// events, update, draw, present, pace) in a real window under Xvfb, on the title (every pixel
// changes every frame: the backdrop is redrawn whole) or in autoplayed play (only what moved
// changes). Run by scripts/bench-present.sh, which starts X servers of the sizes needed.
//
// Usage: present_bench SECONDS [--scene title|play] [--scale N] [--fullscreen] [--renderer]
//                      [--nearest] [--whole] [--xserver-pid PID]
//   --renderer: SDL_Renderer with a streaming texture scaled by the GPU (under Xvfb: Mesa's
//   llvmpipe on the CPU) instead of the software path into the window framebuffer.
//   --nearest: the nearest-pixel filter for scales that are not whole numbers (else bilinear).
//   --whole: every frame presented whole, as before the window sent only changed tiles (the
//   canvas's writable pixels are asked for, which counts as changing all of them).
// Prints one line of "name value" pairs, all per frame:
//   frames, fps, window W x H, picture area, present_cpu_ms (this process's CPU in present():
//   every thread of it, so a renderer's worker threads count), present_wall_ms (median),
//   xserver_ms (the X server's CPU per frame, from /proc/PID/stat), process_ms (all of this
//   process), work_ms (update + draw, median), changed (the mean share of the picture in the
//   rectangles sent), whole_frames (frames sent whole).
// Exit status 0 after measuring, 2 when no window could open.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/vellicor_app.h"
#include "bench_support.h"
#include "core/frame_clock.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "draw/present_rects.h"
#include "input/live_input.h"
#include "platform/events.h"
#include "platform/window.h"
#include "support/app_pilot.h"

namespace {

using namespace vellicor;
using Clock = std::chrono::steady_clock;

// CPU time of another process so far, in ms (utime + stime of /proc/PID/stat); -1 unreadable.
double process_ticks_ms(long pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t paren = stat.rfind(')');  // the command name may hold spaces
  if (paren == std::string::npos) return -1;
  std::istringstream fields(stat.substr(paren + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());
  }
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Marks every pixel of the frame changed: writable access to the pixels counts as a write.
void benchmark_whole(Canvas& screen) {
  volatile std::uint32_t* p = screen.pixels();
  (void)p;
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10.0;
  bool play = false;
  bool whole = false;
  long xserver = 0;
  WindowOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scene" && i + 1 < argc) {
      play = std::string(argv[++i]) == "play";
    } else if (arg == "--scale" && i + 1 < argc) {
      options.scale = std::atoi(argv[++i]);
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--renderer") {
      options.path = WindowOptions::Path::renderer;
    } else if (arg == "--nearest") {
      options.filter = PictureScaler::Filter::nearest;
    } else if (arg == "--whole") {
      whole = true;
    } else if (arg == "--xserver-pid" && i + 1 < argc) {
      xserver = std::atol(argv[++i]);
    } else {
      seconds = std::max(1.0, std::atof(argv[i]));
    }
  }
  constexpr int WARM_UP = 60;  // frames: fonts, caches and the first whole presents settle

  const auto dir = std::filesystem::temp_directory_path() / "vellicor-present-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "profile.json");

  platform::request_audio_format();
  if (!platform::init()) return 2;
  int status = 0;
  {
    Window window(WIDTH, HEIGHT, "VELLICOR TRIAL", options);
    if (!window.usable()) {
      std::fprintf(stderr, "present_bench: no window (is DISPLAY set?)\n");
      platform::shutdown();
      return 2;
    }
    FrameClock clock(FPS);
    Canvas screen(WIDTH, HEIGHT);
    window.share_framebuffer(screen);  // as main does
    platform::EventPump pump;          // as main's, though the pilot plays instead of its keyboard
    testing::PilotKeyboard keyboard;
    Random rng = Random::from_entropy();
    LiveInput input(keyboard);
    VellicorApp app(screen, input, rng, dir / "profile.json");
    keyboard.app = play ? &app : nullptr;

    std::vector<double> present_wall, work;
    double present_cpu = 0.0;
    double changed_share = 0.0;  // summed over the measured frames
    int whole_frames = 0;
    double process_start = 0.0, x_start = 0.0;
    // The rate is counted between presents: n measured frames span n - 1 periods from the
    // first measured present to the last (counting n over them read 60.2 fps at a steady 60).
    Clock::time_point first_shown{}, last_shown{};
    const int frames = WARM_UP + static_cast<int>(seconds * FPS);
    int measured = 0;
    for (int frame = 0; frame < frames; ++frame) {
      // The body of VellicorApp::run: the wait first, then the frame.
      clock.wait_for_latch(app.live_run() ? nullptr : &pump);
      const Clock::time_point start = Clock::now();
      if (frame == WARM_UP) {
        process_start = bench::process_cpu_ms();
        x_start = xserver > 0 ? process_ticks_ms(xserver) : 0.0;
      }
      std::vector<InputEvent> events = pump.fetch();
      if (play && frame > 0) {
        for (const InputEvent& e : testing::scene_keys(app)) events.push_back(e);
      }
      const bool keep_running = app.update(events);
      app.draw();
      if (whole) benchmark_whole(screen);
      const Clock::time_point drawn = Clock::now();
      if (frame >= WARM_UP) {
        // What the window will send: the same merge it makes (outside the timed present).
        const IRect shown = window.picture_area();
        const double screen_per_picture = double(shown.w) * shown.h / (double(WIDTH) * HEIGHT);
        const std::vector<IRect> rects =
            changed_rects(static_cast<const Canvas&>(screen).change_marks(), screen.damage_cols(),
                          screen.damage_rows(), Canvas::DAMAGE_TILE, WIDTH, HEIGHT,
                          PresentRects::REQUEST_COST_PIXELS / std::max(screen_per_picture, 0.01));
        double area = 0;
        for (const IRect r : rects) area += double(r.w) * r.h;
        changed_share += area / (double(WIDTH) * HEIGHT);
        whole_frames += rects.size() == 1 && rects[0] == IRect{0, 0, WIDTH, HEIGHT};
      }
      const double cpu_before = bench::process_cpu_ms();
      window.present(screen);
      const double cpu_after = bench::process_cpu_ms();
      const Clock::time_point shown = Clock::now();
      clock.frame_presented();
      if (frame >= WARM_UP) {
        if (measured++ == 0) first_shown = shown;
        last_shown = shown;
        present_cpu += cpu_after - cpu_before;
        present_wall.push_back(ms(shown - drawn));
        work.push_back(ms(drawn - start));
      }
      if (!keep_running) break;
    }
    const double presents_ms = ms(last_shown - first_shown);
    const double process_ms = bench::process_cpu_ms() - process_start;
    const double x_ms = xserver > 0 ? process_ticks_ms(xserver) - x_start : -1.0;
    if (measured == 0) {
      std::fprintf(stderr, "present_bench: closed before measuring\n");
      status = 1;
    } else {
      const double n = measured;
      const PixelSize drawable = window.drawable_size();
      const IRect area = window.picture_area();
      std::printf(
          "frames %d fps %.2f drawable %dx%d area %dx%d+%d+%d present_cpu_ms %.4f "
          "present_wall_ms %.4f xserver_ms %.4f process_ms %.4f work_ms %.4f changed %.3f "
          "whole_frames %d\n",
          measured, presents_ms > 0 ? (n - 1) / (presents_ms / 1000.0) : 0.0, drawable.w,
          drawable.h, area.w, area.h, area.x, area.y, present_cpu / n, bench::median(present_wall),
          x_ms >= 0 ? x_ms / n : -1.0, process_ms / n, bench::median(work), changed_share / n,
          whole_frames);
    }
  }
  platform::shutdown();
  std::filesystem::remove_all(dir);
  return status;
}
