// The window and the frame's events under SDL's dummy video driver: presenting frames of any
// size stays inside both buffers (the sanitizer run checks it), and the audio request (made before
// the platform starts) is kept.
#include "platform/window.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "support/sdl_events.h"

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

TEST_F(WindowTest, NoInputMeansNoEvents) {
  Window window(32, 32, "VELLICOR TRIAL");
  // Window events from opening the window are not ours: only quit and key-downs come through.
  EXPECT_TRUE(platform::fetch_events().empty());
  EXPECT_TRUE(platform::fetch_events().empty());
}

TEST_F(WindowTest, TheWindowCannotBeResized) {
  Window window(32, 32, "VELLICOR TRIAL");
  EXPECT_EQ(testing::window_resizable(), false);
}

TEST_F(WindowTest, KeyRepeatsAreDroppedAndQuitAndKeyDownsKeepTheirOrder) {
  Window window(32, 32, "VELLICOR TRIAL");
  platform::fetch_events();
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
    const std::vector<InputEvent> got = platform::fetch_events();
    ASSERT_EQ(got.size(), c.fetched.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.fetched[i].type) << i;
      EXPECT_EQ(got[i].key, c.fetched[i].key) << i;
    }
  }
}

}  // namespace
}  // namespace vellicor
