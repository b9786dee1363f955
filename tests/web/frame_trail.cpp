// Prints the trail of the game's pictures: the title, story select, then a run flown by the
// autoplay pilot (paused once on the way), with a hash of the whole canvas every TRAIL_STEP
// frames. Built natively and for node from the same source: comparing the two outputs shows the
// WebAssembly build drawing the same pixels as the desktop (its SIMD kernels, its text from the
// glyph table), frame for frame.
//   frame_trail [FRAMES]   (default 2400: 40 s of play)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/audio.h"
#include "support/autoplay.h"
#include "support/scripted_keyboard.h"

namespace {

constexpr int TRAIL_STEP = 30;
constexpr std::uint64_t SEED = 20261218;

std::uint64_t canvas_hash(const vellicor::Canvas& canvas) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixels' little-endian bytes
  const std::uint32_t* p = canvas.pixels();
  const std::size_t n = static_cast<std::size_t>(canvas.width()) * canvas.height();
  for (std::size_t i = 0; i < n; ++i) {
    for (int b = 0; b < 32; b += 8) h = (h ^ ((p[i] >> b) & 0xFFu)) * 1099511628211ull;
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  const int frames = argc > 1 ? std::atoi(argv[1]) : 2400;
  platform::request_no_audio_output();
  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  Random rng(SEED);
  VellicorApp app(screen, input, rng, ProfileFiles(std::filesystem::path()));
  testing::Autoplay pilot;
  for (int frame = 1; frame <= frames; ++frame) {
    std::vector<InputEvent> events;
    if (frame == 45 || frame == 90) events.push_back(InputEvent::key_down(keys::RETURN));
    // A pause of a second in the middle of the run: the veil and its caption.
    if (frame == 1200 || frame == 1260) events.push_back(InputEvent::key_down(keys::P));
    keyboard.keys = app.session && app.live_run() ? pilot.decide(*app.session) : KeySnapshot{};
    app.update(events);
    app.draw();
    if (frame % TRAIL_STEP == 0) {
      std::printf("frame %d scene %d: %016" PRIx64 "\n", frame, static_cast<int>(app.scene),
                  canvas_hash(screen));
    }
  }
  return 0;
}
