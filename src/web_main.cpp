// The page's entry point. The browser owns the frame loop: requestAnimationFrame calls frame()
// at the display's rate (60, 144 Hz or anything else), and an accumulator turns the time that
// passed into whole updates of 1/60 s, so the game runs at exactly 60 updates a second on every
// display. A slow frame catches up with extra updates (up to MAX_CATCH_UP); a longer gap, a
// hidden tab, is dropped rather than played fast. The desktop's main.cpp does the rest of the
// command line; a page has none.
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/web/page_storage.h"
#include "platform/window.h"

namespace {

using namespace vellicor;

constexpr double UPDATE_MS = 1000.0 / FPS;
// A display at 30 Hz still gets 60 updates a second; anything slower than 1/15 s a frame is a
// stall (a hidden tab, a debugger) and the lost time is not made up.
constexpr int MAX_CATCH_UP = 4;
// The files are mirrored into the page's storage this often (updates), and at once when the page
// is hidden; a write never waits for storage.
constexpr int STORAGE_SYNC_UPDATES = 30;

struct Page {
  Page()
      : window(WIDTH, HEIGHT, "VELLICOR TRIAL"),
        screen(WIDTH, HEIGHT),
        input(events, &events),
        rng(Random::from_entropy()),
        app(screen, input, rng, ProfileFiles(web::PAGE_DATA_DIR / "profile.json")) {}

  Window window;
  Canvas screen;
  platform::EventPump events;
  LiveInput input;
  Random rng;
  VellicorApp app;
  double last_ms = -1.0;
  double owed_ms = 0.0;  // time not yet turned into updates
  int since_sync = 0;
};

void frame(void* arg) {
  Page& page = *static_cast<Page*>(arg);
  const double now = emscripten_get_now();
  if (page.last_ms < 0.0) {
    page.owed_ms = UPDATE_MS;  // the first frame shows the first update at once
  } else {
    page.owed_ms += now - page.last_ms;
  }
  page.last_ms = now;
  if (page.owed_ms > UPDATE_MS * MAX_CATCH_UP) page.owed_ms = UPDATE_MS * MAX_CATCH_UP;
  int updates = 0;
  while (page.owed_ms >= UPDATE_MS) {
    page.owed_ms -= UPDATE_MS;
    page.app.advance(page.events.fetch());
    ++updates;
  }
  if (updates == 0) return;  // a display faster than 60 Hz: this frame shows nothing new
  // A still picture (a paused run: the tab left, say) is neither drawn nor put on the page
  // again until something changes, as on the desktop.
  if (page.app.paint(page.window.needs_present())) page.window.present(page.screen);
  page.since_sync += updates;
  if (page.since_sync >= STORAGE_SYNC_UPDATES) {
    page.since_sync = 0;
    web::sync_page_storage();
  }
}

}  // namespace

int main() {
  platform::request_audio_format();
  if (!platform::init()) {
    std::fprintf(stderr, "vellicor: this build runs in a web page (use vellicor-node.js)\n");
    return 1;
  }
  // Everything lives as long as the page: the browser calls frame() until the tab closes.
  auto* page = new Page();  // NOLINT: owned by the page, never freed
  if (!page->window.usable()) {
    std::fprintf(stderr, "vellicor: the page has no <canvas id=\"screen\">\n");
    return 1;
  }
  // As on the desktop: the very first visit opens on how to play (the page's storage says whether
  // it was seen; a browser that keeps nothing shows it on every visit).
  page->app.show_help_on_first_start();
  web::sync_page_storage();
  emscripten_set_main_loop_arg(frame, page, 0, 1);  // 0: requestAnimationFrame's rate
  return 0;
}
