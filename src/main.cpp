// Entry point: platform up, VellicorApp, run, platform down.
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/frame_clock.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/window.h"

int main() {
  using namespace vellicor;
  // The audio format must be asked for before the platform starts.
  platform::request_audio_format();
  if (!platform::init()) return 1;
  int status = 0;
  {
    // Everything that holds platform resources (window, fonts, sounds) goes before shutdown.
    Window window(WIDTH, HEIGHT, "VELLICOR TRIAL");
    if (window.usable()) {
      window.set_caption("VELLICOR TRIAL");
      FrameClock clock(FPS);
      Canvas screen(WIDTH, HEIGHT);
      window.share_framebuffer(screen);  // saves a full-window copy per frame where it can
      SdlKeyboard keyboard;
      Random rng = Random::from_entropy();
      VellicorApp app(screen, keyboard, rng);
      app.run(window, clock);
    } else {
      status = 1;  // no display to open a window on
    }
  }
  platform::shutdown();
  return status;
}
