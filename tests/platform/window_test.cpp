// The window and the frame's events under SDL's dummy video driver: presenting frames of any
// size stays inside both buffers (the sanitizer run checks it), and the audio request (made before
// the platform starts) is kept.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "draw/canvas.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "support/sdl_events.h"
#include "support/sdl_probe.h"

namespace vellicor {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::init()); }
  static void TearDownTestSuite() { platform::shutdown(); }
};

TEST_F(WindowTest, AudioFormatIsRecordedByTheRequest) {
  platform::request_audio_format();
  const platform::AudioFormat f = platform::requested_audio_format();
  EXPECT_EQ(f.rate, 44100);
  EXPECT_EQ(f.bits, 16);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.buffer, 512);
}

TEST_F(WindowTest, PresentsFramesOfAnySizeWithinBothBuffers) {
  Window window(64, 48, "VELLICOR TRIAL");
  ASSERT_TRUE(window.usable());
  window.set_caption("VELLICOR TRIAL");
  struct Size {
    int w, h;
  };
  // The window's own size, then smaller, larger, wider-but-shorter and degenerate frames.
  for (const Size s :
       {Size{64, 48}, Size{10, 10}, Size{200, 100}, Size{100, 5}, Size{1, 1}, Size{0, 0}}) {
    SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
    Canvas frame(s.w, s.h);
    frame.fill(Rgba(10, 20, 30));
    window.present(frame);
    window.present(frame);
  }
}

TEST_F(WindowTest, ACanvasSharingTheFramebufferDrawsThereAndCopiesStillOwnTheirPixels) {
  Window window(64, 48, "VELLICOR TRIAL");
  ASSERT_TRUE(window.usable());
  Canvas screen(64, 48);
  const std::uint32_t* own = static_cast<const Canvas&>(screen).pixels();
  window.share_framebuffer(screen);
  // The dummy driver's framebuffer is 32-bit XRGB without padding: the canvas moves there.
  const std::uint32_t* shared = static_cast<const Canvas&>(screen).pixels();
  EXPECT_NE(shared, own);
  for (int frame = 0; frame < 3; ++frame) {
    screen.fill(Rgba(10, 20, 30 + frame));
    screen.fill_circle(32, 24, 10, Rgba(200, 100, 50));
    window.present(screen);
    EXPECT_EQ(static_cast<const Canvas&>(screen).pixels(), shared);
  }
  const Canvas copy = screen;  // a copy owns its pixels
  EXPECT_NE(copy.pixels(), shared);
  EXPECT_EQ(copy.get(32, 24), Rgba(200, 100, 50));
  EXPECT_EQ(copy.get(0, 0), Rgba(10, 20, 32));
  // A frame of another size cannot share: it is copied in as before.
  Canvas small(10, 10);
  window.share_framebuffer(small);
  EXPECT_NE(static_cast<const Canvas&>(small).pixels(), shared);
}

// A picture with something in every tile: a gradient, so a misplaced or stale tile shows.
void paint_gradient(Canvas& c, int shift) {
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      c.set(x, y, Rgba((x * 7 + shift) % 256, (y * 5) % 256, (x + y + shift * 3) % 256));
    }
  }
}

TEST_F(WindowTest, ScaleTwoShowsEachPicturePixelAsATwoByTwoBlock) {
  WindowOptions options;
  options.scale = 2;
  Window window(64, 36, "VELLICOR TRIAL", options);
  ASSERT_TRUE(window.usable());
  Canvas screen(64, 36);
  window.share_framebuffer(screen);  // cannot share at 2x: the canvas keeps its own pixels
  paint_gradient(screen, 0);
  window.present(screen);
  EXPECT_EQ((PixelSize{128, 72}), window.drawable_size());
  EXPECT_EQ((IRect{0, 0, 128, 72}), window.picture_area());
  const testing::Framebuffer shown = testing::framebuffer();
  for (int y = 0; y < 72; ++y) {
    for (int x = 0; x < 128; ++x) {
      const Rgba want = screen.get(x / 2, y / 2);
      ASSERT_EQ(want, shown.at(x, y)) << x << "," << y;
    }
  }
}

TEST_F(WindowTest, ADriverThatShowsNothingKeepsTheDesignedSize) {
  // The dummy driver says its display is 1024 x 768, but nothing is shown there: the window is
  // not shrunk to fit it (that happens only on real displays, tested under Xvfb).
  EXPECT_EQ((IRect{}), platform::usable_display_area());
  Window window(1280, 720, "VELLICOR TRIAL");
  ASSERT_TRUE(window.usable());
  Canvas screen(1280, 720);
  screen.fill(Rgba(12, 20, 34));
  window.present(screen);
  EXPECT_EQ((PixelSize{1280, 720}), window.drawable_size());
  EXPECT_EQ((IRect{0, 0, 1280, 720}), window.picture_area());
  EXPECT_EQ(Rgba(12, 20, 34), testing::framebuffer().at(1279, 719));
}

TEST_F(WindowTest, PresentingOnlyChangedTilesKeepsTheScreenEqualToThePicture) {
  // Full screen on the 1024 x 768 dummy display: a 160 x 90 picture at 6.4x, bars above and
  // below. Small changes each frame are sent as rectangles; the screen must always show the
  // whole current picture, scaled.
  WindowOptions options;
  options.fullscreen = true;
  Window window(160, 90, "VELLICOR TRIAL", options);
  ASSERT_TRUE(window.usable());
  EXPECT_TRUE(window.fullscreen());
  Canvas screen(160, 90);
  window.share_framebuffer(screen);
  paint_gradient(screen, 0);
  std::mt19937 gen(5);
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    if (frame > 0) {
      for (int k = 0; k < 3; ++k) {
        const Rgba c(int(gen() % 256), int(gen() % 256), int(gen() % 256));
        screen.fill_circle(int(gen() % 180) - 10, int(gen() % 110) - 10, 1 + int(gen() % 9), c);
      }
    }
    window.present(screen);
    const IRect area = window.picture_area();
    ASSERT_EQ((IRect{0, 96, 1024, 576}), area);
    const PictureScaler reference(160, 90, area.w, area.h, PictureScaler::Filter::bilinear);
    std::vector<std::uint32_t> want(std::size_t(area.w) * area.h);
    const Canvas& picture = screen;
    reference.scale(picture.pixels(), 160, want.data(), area.w, {0, 0, area.w, area.h});
    const testing::Framebuffer shown = testing::framebuffer();
    for (int y = 0; y < 768; y += 3) {
      for (int x = frame % 3; x < 1024; x += 3) {
        const bool bar = y < area.y || y >= area.bottom();
        const std::uint32_t p = bar ? 0xFF000000u : want[std::size_t(y - area.y) * area.w + x];
        const Rgba expect(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
        ASSERT_EQ(expect, shown.at(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(WindowTest, ASharedCanvasLeavesForFullScreenAndComesBackWithItsPicture) {
  Window window(64, 48, "VELLICOR TRIAL");
  ASSERT_TRUE(window.usable());
  Canvas screen(64, 48);
  auto where = [&] { return static_cast<const Canvas&>(screen).pixels(); };
  const std::uint32_t* own = where();
  window.share_framebuffer(screen);
  EXPECT_NE(own, where());
  paint_gradient(screen, 1);
  const Canvas picture = screen;
  window.present(screen);
  window.set_fullscreen(true);
  window.present(screen);  // the layout changes here: out of the framebuffer, picture kept
  EXPECT_EQ(own, where());
  EXPECT_TRUE(window.fullscreen());
  EXPECT_EQ((PixelSize{1024, 768}), window.drawable_size());
  EXPECT_EQ((IRect{0, 0, 1024, 768}), window.picture_area());  // 64 x 48 is 4:3 like the display
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(picture.get(x, y), screen.get(x, y));
  }
  EXPECT_EQ(picture.get(0, 0), testing::framebuffer().at(0, 0));
  window.set_fullscreen(false);
  window.present(screen);
  EXPECT_FALSE(window.fullscreen());
  EXPECT_EQ((PixelSize{64, 48}), window.drawable_size());
  // Back at 1:1 the canvas draws into the (new) framebuffer again, with the same picture.
  EXPECT_NE(own, where());
  const testing::Framebuffer shown = testing::framebuffer();
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(picture.get(x, y), screen.get(x, y));
      ASSERT_EQ(picture.get(x, y), shown.at(x, y));
    }
  }
}

TEST_F(WindowTest, TheRendererPathPresentsWithoutTheFramebuffer) {
  WindowOptions options;
  options.path = WindowOptions::Path::renderer;
  options.scale = 2;
  Window window(64, 36, "VELLICOR TRIAL", options);
  ASSERT_TRUE(window.usable());
  Canvas screen(64, 36);
  window.share_framebuffer(screen);  // no framebuffer to share on this path
  const std::uint32_t* own = static_cast<const Canvas&>(screen).pixels();
  for (int frame = 0; frame < 3; ++frame) {
    paint_gradient(screen, frame);
    window.present(screen);
  }
  EXPECT_EQ(own, static_cast<const Canvas&>(screen).pixels());
  EXPECT_EQ((IRect{0, 0, 128, 72}), window.picture_area());
  // The dummy driver's renderer draws in software into the window's framebuffer: the last
  // picture is there, each pixel a 2 x 2 block.
  const testing::Framebuffer shown = testing::framebuffer();
  for (int y = 0; y < 72; y += 5) {
    for (int x = 0; x < 128; x += 3)
      ASSERT_EQ(screen.get(x / 2, y / 2), shown.at(x, y)) << x << "," << y;
  }
}

TEST_F(WindowTest, LeavingFullScreenPutsTheWindowBackExactlyWhereItWas) {
  struct Case {
    const char* name;
    int scale;
    bool moved;   // the player dragged the window somewhere first
    int toggles;  // round trips through full screen, with no events fetched in between
  };
  const Case cases[] = {
      {"the designed window, where SDL put it", 0, false, 1},
      {"the designed window, dragged", 0, true, 1},
      {"dragged, many quick round trips", 0, true, 4},
      {"a --scale 2 window, dragged", 2, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowOptions options;
    options.scale = c.scale;
    Window window(64, 36, "VELLICOR TRIAL", options);
    ASSERT_TRUE(window.usable());
    Canvas screen(64, 36);
    window.present(screen);
    if (c.moved) {
      ASSERT_TRUE(testing::move_window(37, 11));
    }
    const std::optional<IRect> before = testing::window_place();
    ASSERT_TRUE(before.has_value());
    for (int i = 0; i < c.toggles; ++i) {
      window.set_fullscreen(true);
      window.present(screen);
      window.set_fullscreen(false);
      window.present(screen);
    }
    const std::optional<IRect> after = testing::window_place();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*before, *after);
  }
}

// Every pixel of the framebuffer against the picture scaled into its area, black bars around.
void expect_framebuffer_shows(const Window& window, const Canvas& picture) {
  const testing::Framebuffer shown = testing::framebuffer();
  const IRect area = window.picture_area();
  ASSERT_EQ((PixelSize{shown.width, shown.height}), window.drawable_size());
  const PictureScaler reference(picture.width(), picture.height(), area.w, area.h,
                                PictureScaler::Filter::bilinear);
  std::vector<std::uint32_t> want(std::size_t(area.w) * area.h);
  reference.scale(picture.pixels(), picture.width(), want.data(), area.w, {0, 0, area.w, area.h});
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const bool bar = x < area.x || y < area.y || x >= area.right() || y >= area.bottom();
      const std::uint32_t p =
          bar ? 0xFF000000u : want[std::size_t(y - area.y) * area.w + (x - area.x)];
      const Rgba expect(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
      ASSERT_EQ(expect, shown.at(x, y)) << x << "," << y;
    }
  }
}

TEST_F(WindowTest, AnExposedWindowAsksForAPresentEvenOfAnUnchangedFrame) {
  // The frame loop presents a still picture only when the window asks for it.
  Window window(64, 36, "VELLICOR TRIAL");
  ASSERT_TRUE(window.usable());
  platform::EventPump events;
  Canvas screen(64, 36);
  paint_gradient(screen, 0);
  EXPECT_TRUE(window.needs_present());  // nothing shown yet
  window.present(screen);
  events.fetch();
  EXPECT_FALSE(window.needs_present());
  ASSERT_TRUE(testing::push_sdl_exposed());
  events.fetch();  // the window notes it on the way
  EXPECT_TRUE(window.needs_present());
  window.present(screen);
  EXPECT_FALSE(window.needs_present());
  window.set_fullscreen(true);
  EXPECT_TRUE(window.needs_present());
}

TEST_F(WindowTest, AFrameThatFailedToReachTheScreenIsFollowedByAWholeOne) {
  // The display refuses one frame's update: whatever it shows then is unknown (painted here in
  // a colour the game never draws), and the next present must send every pixel again, the
  // failed frame's changes, unchanged tiles and bars alike, not only its own changes.
  struct Case {
    const char* name;
    WindowOptions options;
    bool change_after;  // the next frame changes something itself, or nothing at all
  };
  WindowOptions twice;
  twice.scale = 2;
  WindowOptions covering;
  covering.fullscreen = true;  // 1024 x 768: bars above and below a 16:9 picture
  const Case cases[] = {
      {"copied 1:1, then a change", WindowOptions{}, true},
      {"copied 1:1, then nothing new", WindowOptions{}, false},
      {"scaled 2x, then a change", twice, true},
      {"full screen with bars, then nothing new", covering, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window(64, 36, "VELLICOR TRIAL", c.options);
    ASSERT_TRUE(window.usable());
    Canvas screen(64, 36);  // its own pixels: copied into the framebuffer at every present
    paint_gradient(screen, 0);
    window.present(screen);
    expect_framebuffer_shows(window, screen);
    screen.fill_circle(20, 18, 6, Rgba(250, 40, 40));
    {
      testing::FailingUpdates failing;
      ASSERT_TRUE(failing.active());
      window.present(screen);
    }
    testing::paint_framebuffer(Rgb{255, 0, 255});
    if (c.change_after) screen.set(60, 2, Rgba(40, 250, 40));
    window.present(screen);
    expect_framebuffer_shows(window, screen);
  }
}

TEST_F(WindowTest, NoInputMeansNoEvents) {
  Window window(32, 32, "VELLICOR TRIAL");
  platform::EventPump events;
  // Window events from opening the window are not ours: only quit, key-downs, focus losses and
  // pad buttons come through.
  EXPECT_TRUE(events.fetch().empty());
  EXPECT_TRUE(events.fetch().empty());
}

TEST_F(WindowTest, TheWindowCannotBeResized) {
  Window window(32, 32, "VELLICOR TRIAL");
  EXPECT_EQ(testing::window_resizable(), false);
}

TEST_F(WindowTest, KeyRepeatsAreDroppedAndQuitAndKeyDownsKeepTheirOrder) {
  Window window(32, 32, "VELLICOR TRIAL");
  platform::EventPump events;
  events.fetch();
  const KeyCode J = keys::letter('j');
  const KeyCode K = keys::letter('k');
  struct Push {
    KeyCode key;  // 0: a quit request
    bool repeat;
  };
  struct Case {
    const char* name;
    std::vector<Push> pushed;
    std::vector<InputEvent> fetched;
  };
  const Case cases[] = {
      {"one press", {{J, false}}, {InputEvent::key_down(J)}},
      {"a repeat alone", {{J, true}}, {}},
      {"a held key", {{J, false}, {J, true}, {J, true}}, {InputEvent::key_down(J)}},
      {"repeats between presses",
       {{J, false}, {J, true}, {K, false}, {0, false}, {K, true}},
       {InputEvent::key_down(J), InputEvent::key_down(K), InputEvent::quit()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Push& p : c.pushed) {
      ASSERT_TRUE(p.key == 0 ? testing::push_sdl_quit()
                             : testing::push_sdl_key_down(p.key, p.repeat));
    }
    const std::vector<InputEvent> got = events.fetch();
    ASSERT_EQ(got.size(), c.fetched.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.fetched[i].type) << i;
      EXPECT_EQ(got[i].key, c.fetched[i].key) << i;
    }
  }
}

}  // namespace
}  // namespace vellicor
