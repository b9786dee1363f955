// The frame loop itself, VellicorApp::run, in a window of SDL's dummy video driver, ended by quit
// requests put into SDL's queue: what the last frame still does, and the pace of the frames.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/vellicor_app.h"
#include "core/frame_clock.h"
#include "core/playfield.h"
#include "platform/events.h"
#include "platform/window.h"
#include "support/display_test.h"
#include "support/headless.h"
#include "support/sdl_events.h"

namespace vellicor {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HeadlessApp;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class FrameLoop : public testing::DisplayTest {
 protected:
  FrameClock clock{FPS};
  HeadlessApp h;
};

TEST_F(FrameLoop, TheQuitFrameIsStillDrawnPresentedAndPaced) {
  h.app->draw();  // the title backdrop is made: the frame under test is an ordinary one
  // A slow clock, so the frame under test is surely drawn well before its deadline and an
  // unpaced frame shows: at 60 a second a title frame on a busy machine can take a whole period.
  constexpr int SLOW_FPS = 5;
  FrameClock slow(SLOW_FPS);
  // The schedule starts with a first frame at once, from the clock's own reading, which comes
  // after `scheduled` (taken first, so a preemption in between cannot make the waits look
  // short). The quit frame may not start before the next period begins (its key and quit
  // request are waiting already), and is paced to that period's end.
  const Clock::time_point scheduled = Clock::now();
  slow.wait_for_latch();
  slow.frame_presented();
  const int drawn = h.app->tick;
  // A key that would leave the title, and the quit request that wins over it.
  ASSERT_TRUE(testing::push_sdl_key_down(keys::letter('a'), false));
  ASSERT_TRUE(testing::push_sdl_quit());
  h.app->run(window, slow, events);
  const double elapsed = seconds_since(scheduled);

  EXPECT_EQ(h.app->scene, Scene::title);
  EXPECT_EQ(h.app->tick, drawn + 1) << "the quit frame was not drawn";
  for (const auto& [x, y] : {std::pair{640, 360}, std::pair{10, 10}, std::pair{1270, 700}}) {
    const Rgba drawn_pixel = h.screen.get(x, y);
    EXPECT_EQ(testing::framebuffer_pixel(x, y), (Rgb{drawn_pixel.r, drawn_pixel.g, drawn_pixel.b}))
        << "the quit frame was not presented at " << x << "," << y;
  }
  // A frame never leaves before its deadline, however quickly it was drawn: two periods in all.
  EXPECT_GE(elapsed, 2 * 0.999 / SLOW_FPS) << "the quit frame was not paced";
}

TEST_F(FrameLoop, RunsAtMostSixtyFramesASecond) {
  const int drawn = h.app->tick;
  const Clock::time_point start = Clock::now();
  std::thread quitter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    testing::push_sdl_quit();  // SDL's queue takes events from any thread
  });
  h.app->run(window, clock, events);
  const double elapsed = seconds_since(start);
  quitter.join();
  const int frames = h.app->tick - drawn;
  // The first frame is not waited for; every later one is, by a full period at least.
  EXPECT_LE(frames, 1 + static_cast<int>(elapsed * FPS + 0.5)) << "in " << elapsed << " s";
  EXPECT_GE(frames, 2);
}

}  // namespace
}  // namespace vellicor
