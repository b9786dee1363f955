// Key-to-screen latency of the real game, measured from outside through the X server: a key
// sent through XTEST, then the window's pixels watched until the next screen shows. Also counts
// the frames the window presents (X DAMAGE reports, one per present) and the game's CPU time
// (/proc ticks) while it sits on one screen. Run by scripts/bench-input-latency.sh.
//
//   input_latency_probe --pid PID [--samples N] [--live-samples N] [--idle-seconds S]
//                       [--key KEYSYM] [--markdown]
//
// The key (default Escape) toggles the title and story select. Story select is recognised by
// its left panel: a column of pixels in the panel's flat fill colour. Keys are sent at random
// moments (uniform 120 to 380 ms apart), so they fall at every phase of the frame grid. With
// --live-samples, runs are then started (Return) and left (Escape) that many times, and the
// latency of the Escape out of a live run is measured the same way.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "bench_support.h"

namespace {

constexpr const char* CAPTION = "VELLICOR TRIAL";
// A column that tells the screens apart by flat colours: inside story select's left panel, and
// inside a session's left HUD panel (below its control lines).
constexpr int PROBE_X = 200;
constexpr int PROBE_Y0 = 380;
constexpr int PROBE_H = 100;
constexpr unsigned long SELECT_PANEL = (14ul << 16) | (20ul << 8) | 34ul;
constexpr unsigned long HUD_PANEL = (11ul << 16) | (16ul << 8) | 27ul;

enum class Shown { title, story_select, session };

// DAMAGE reports closer than this belong to one present (its rectangles, one request each).
constexpr double PRESENT_GAP_MS = 3.0;

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void sleep_ms(double ms) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ms / 1e3);
  ts.tv_nsec = static_cast<long>((ms - static_cast<double>(ts.tv_sec) * 1e3) * 1e6);
  nanosleep(&ts, nullptr);
}

Window find_window(Display* dpy, Window w) {
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) != 0 && name != nullptr) {
    const bool match = std::strcmp(name, CAPTION) == 0;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n) == 0) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && found == 0; ++i) found = find_window(dpy, children[i]);
  if (children != nullptr) XFree(children);
  return found;
}

// Story select or a session when the whole probe column has that screen's panel colour; anything
// else is the title.
Shown screen_now(Display* dpy, Window win) {
  XImage* img = XGetImage(dpy, win, PROBE_X, PROBE_Y0, 1, PROBE_H, AllPlanes, ZPixmap);
  if (img == nullptr) return Shown::title;
  const unsigned long first = XGetPixel(img, 0, 0) & 0xffffff;
  bool flat = true;
  for (int y = 1; y < PROBE_H && flat; ++y) flat = (XGetPixel(img, 0, y) & 0xffffff) == first;
  XDestroyImage(img);
  if (flat && first == SELECT_PANEL) return Shown::story_select;
  if (flat && first == HUD_PANEL) return Shown::session;
  return Shown::title;
}

double cpu_seconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1.0;
  // Fields after the command: state is field 3; utime and stime are fields 14 and 15.
  std::vector<std::string> fields;
  size_t pos = close + 2;
  while (pos < stat.size()) {
    const size_t end = stat.find(' ', pos);
    fields.push_back(stat.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  if (fields.size() < 13) return -1.0;
  const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  const bool markdown = bench::take_flag(argc, argv, "--markdown");
  int pid = 0;
  int samples = 200;
  int live_samples = 0;
  double idle_seconds = 10.0;
  std::string key = "Escape";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--pid")
      pid = std::atoi(argv[i + 1]);
    else if (opt == "--samples")
      samples = std::atoi(argv[i + 1]);
    else if (opt == "--live-samples")
      live_samples = std::atoi(argv[i + 1]);
    else if (opt == "--idle-seconds")
      idle_seconds = std::atof(argv[i + 1]);
    else if (opt == "--key")
      key = argv[i + 1];
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "input_latency_probe: no display\n");
    return 2;
  }
  int ev_base = 0, err_base = 0, major = 0, minor = 0;
  int damage_event = 0, damage_error = 0;
  if (!XTestQueryExtension(dpy, &ev_base, &err_base, &major, &minor) ||
      !XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
    std::fprintf(stderr, "input_latency_probe: the X server lacks XTEST or DAMAGE\n");
    return 2;
  }
  Window win = 0;
  for (int tries = 0; tries < 100 && win == 0; ++tries) {
    win = find_window(dpy, DefaultRootWindow(dpy));
    if (win == 0) sleep_ms(100);
  }
  if (win == 0) {
    std::fprintf(stderr, "input_latency_probe: no window captioned %s\n", CAPTION);
    return 2;
  }
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(key.c_str()));
  if (code == 0) {
    std::fprintf(stderr, "input_latency_probe: no key %s\n", key.c_str());
    return 2;
  }
  XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
  XSync(dpy, False);

  // Rate, cadence and CPU while the game sits on one screen: one DAMAGE report per presented
  // frame, timed as it arrives (waiting on the connection, not polling).
  struct Presents {
    long count = 0;
    std::vector<double> intervals;  // ms between successive reports
    double wall = 0.0;              // seconds
    double cpu = -1.0;              // % of one core
  };
  const auto measure_presents = [&](double seconds) {
    const Damage damage = XDamageCreate(dpy, win, XDamageReportRawRectangles);
    XSync(dpy, False);
    sleep_ms(500);  // settle
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
    Presents p;
    const double cpu0 = pid > 0 ? cpu_seconds(pid) : -1.0;
    const double t0 = now_ms();
    double first = -1.0;  // the first report of the present being counted
    double last = -1.0;   // the latest report
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    while (now_ms() - t0 < seconds * 1e3) {
      if (XPending(dpy) == 0) poll(&fd, 1, 20);
      while (XPending(dpy) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != damage_event + XDamageNotify) continue;
        // A present sends the frame's changed rectangles one request each: reports that follow
        // each other within a few milliseconds are one present.
        const double t = now_ms();
        if (last >= 0 && t - last < PRESENT_GAP_MS) {
          last = t;
          continue;
        }
        if (first >= 0) p.intervals.push_back(t - first);
        first = t;
        last = t;
        ++p.count;
      }
    }
    p.wall = (now_ms() - t0) / 1e3;
    const double cpu1 = pid > 0 ? cpu_seconds(pid) : -1.0;
    if (cpu0 >= 0 && cpu1 >= 0) p.cpu = 100.0 * (cpu1 - cpu0) / p.wall;
    XDamageDestroy(dpy, damage);
    XSync(dpy, False);
    return p;
  };

  // Latency: random gaps, so the keys land at every phase of the game's frames.
  std::mt19937 gen(std::random_device{}());
  std::uniform_real_distribution<double> gap(120.0, 380.0);
  auto send = [&](KeyCode k) {
    XTestFakeKeyEvent(dpy, k, True, 0);
    XTestFakeKeyEvent(dpy, k, False, 0);
    const double sent = now_ms();
    XFlush(dpy);
    return sent;
  };
  // Milliseconds from `sent` until the screen shows; -1 after 500 ms.
  auto wait_for = [&](Shown want, double sent) {
    while (now_ms() - sent < 500.0) {
      if (screen_now(dpy, win) == want) return now_ms() - sent;
      sleep_ms(0.1);
    }
    return -1.0;
  };
  const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
  const KeyCode enter = XKeysymToKeycode(dpy, XK_Return);
  const Presents title = measure_presents(idle_seconds);
  // The same in a run, the ship idle: the cadence of a live run (its frames latched).
  Presents run;
  if (wait_for(Shown::story_select, send(escape)) >= 0 &&
      wait_for(Shown::session, send(enter)) >= 0) {
    run = measure_presents(idle_seconds);
    wait_for(Shown::story_select, send(escape));
  }

  std::vector<double> flips, live;
  int lost = 0;
  // The title and story select, flipped by the key.
  for (int i = 0; i < samples; ++i) {
    sleep_ms(gap(gen));
    const Shown want =
        screen_now(dpy, win) == Shown::story_select ? Shown::title : Shown::story_select;
    const double ms = wait_for(want, send(code));
    if (ms < 0) {
      ++lost;
      continue;
    }
    flips.push_back(ms);
  }
  // A live run left for story select (Escape): Return starts a run, which plays on for a random
  // while before the key. Its frames keep their cadence, so the key waits for the next latch.
  for (int i = 0; i < live_samples; ++i) {
    sleep_ms(gap(gen));
    // To story select first (from the title, or a run that did not end); then into a run.
    if (screen_now(dpy, win) != Shown::story_select) {
      wait_for(Shown::story_select, send(escape));
      sleep_ms(gap(gen));
    }
    if (wait_for(Shown::session, send(enter)) < 0) {
      ++lost;
      continue;
    }
    sleep_ms(gap(gen));
    const double ms = wait_for(Shown::story_select, send(escape));
    if (ms < 0) {
      ++lost;
      continue;
    }
    live.push_back(ms);
  }
  XCloseDisplay(dpy);
  if (flips.empty() && samples > 0) {
    std::fprintf(stderr, "input_latency_probe: no key reached the screen\n");
    return 1;
  }
  const auto figures = [](const std::vector<double>& v) {
    return bench::format("median %.2f ms, p90 %.2f, max %.2f", bench::percentile(v, 0.5),
                         bench::percentile(v, 0.9), *std::max_element(v.begin(), v.end()));
  };
  // From the presents' own spacing: counting them in a window is off by one at either end.
  const auto fps_of = [](const Presents& p) {
    double sum = 0.0;
    for (double v : p.intervals) sum += v;
    return sum > 0 ? 1000.0 * static_cast<double>(p.intervals.size()) / sum : 0.0;
  };
  const auto rate = [&](const Presents& p) {
    return bench::format("%.2f a second over %.0f s", fps_of(p), p.wall);
  };
  const auto cadence = [](const Presents& p) {
    if (p.intervals.empty()) return std::string("none");
    return bench::format("median %.2f ms, p99 %.2f, max %.2f", bench::percentile(p.intervals, 0.5),
                         bench::percentile(p.intervals, 0.99),
                         *std::max_element(p.intervals.begin(), p.intervals.end()));
  };
  const auto rate_ok = [&](const Presents& p) {
    const double fps = fps_of(p);
    return fps > 59.9 && fps < 60.1;
  };
  const bool latency_ok = !flips.empty() && bench::percentile(flips, 0.5) <= 4.0 &&
                          bench::percentile(flips, 0.9) <= 8.0;
  if (markdown) {
    std::printf(
        "Denominators: one key, from its XTEST request to the first look at the window that "
        "shows the next screen; one present (X DAMAGE report, timed as it arrives) for the "
        "cadence; one second for the rate; one core for CPU shares.\n\n");
    bench::Table t({"build/vellicor, keys through XTEST", "figure", "goal", "verdict"});
    if (!flips.empty()) {
      t.row({bench::format("title <-> story select, %zu keys", flips.size()), figures(flips),
             "median <= 4 ms, p90 <= 8 ms", bench::verdict(latency_ok)});
    }
    if (!live.empty()) {
      t.row({bench::format("a live run -> story select (Escape), %zu keys", live.size()),
             figures(live), "", ""});
    }
    t.row({"keys that never reached the screen", bench::format("%d", lost), "0",
           bench::verdict(lost == 0)});
    for (const auto& [what, p] :
         {std::pair<const char*, const Presents*>{"title", &title},
          std::pair<const char*, const Presents*>{"a run, ship idle", &run}}) {
      if (p->count == 0) continue;
      t.row({bench::format("%s: frames presented", what), rate(*p), "60.0",
             bench::verdict(rate_ok(*p))});
      t.row({bench::format("%s: between presents", what), cadence(*p), "", ""});
      if (p->cpu >= 0) {
        t.row({bench::format("%s: process CPU", what), bench::format("%.2f %% of one core", p->cpu),
               "", ""});
      }
    }
    t.print();
    return lost > 0 ? 1 : 0;
  }
  if (!flips.empty()) std::printf("title <-> select     %s\n", figures(flips).c_str());
  if (!live.empty()) std::printf("live run -> select   %s\n", figures(live).c_str());
  if (lost > 0) std::printf("lost keys            %d\n", lost);
  for (const auto& [what, p] : {std::pair<const char*, const Presents*>{"title", &title},
                                std::pair<const char*, const Presents*>{"run  ", &run}}) {
    if (p->count == 0) continue;
    std::printf("%s presents       %s; %s apart; CPU %.2f %%\n", what, rate(*p).c_str(),
                cadence(*p).c_str(), p->cpu);
  }
  return lost > 0 ? 1 : 0;
}
