// The window and the frame's events under SDL's dummy video driver: presenting frames of any
// size stays inside both buffers (the sanitizer run checks it), and the audio request is kept.
#include "platform/window.h"

#include <gtest/gtest.h>

#include "platform/canvas.h"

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
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    Canvas frame(s.w, s.h);
    frame.fill(Rgba(10, 20, 30));
    window.present(frame);
    window.present(frame);
  }
}

TEST_F(WindowTest, NoInputMeansNoEvents) {
  Window window(32, 32, "VELLICOR TRIAL");
  // Window events from opening the window are not ours: only quit and key-downs come through.
  EXPECT_TRUE(platform::fetch_events().empty());
  EXPECT_TRUE(platform::fetch_events().empty());
}

}  // namespace
}  // namespace vellicor
