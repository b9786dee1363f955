// The title and story-select screens: the prompt's rhythm on the shared tick, the best score's
// text, and the panels and story row at their pixels.
#include "app/screens/story_select.h"
#include "app/screens/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/vellicor_app.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using vellicor::testing::Headless;

int count_in_rect(const Canvas& c, IRect r, Rgb color) {
  int n = 0;
  for (int y = r.y; y < r.bottom(); ++y) {
    for (int x = r.x; x < r.right(); ++x) n += c.get(x, y) == Rgba(color) ? 1 : 0;
  }
  return n;
}

Rgba over(Rgba under, Rgba layer) {
  return testing::layered(under, {layer});
}

class Screens : public ::testing::Test {
 protected:
  Headless h;
  VellicorApp app{h.screen, h.input, h.rng, h.profile_path()};
};

bool prompt_shown(const Canvas& screen) {
  return count_in_rect(screen, {340, 596, 600, 56}, {250, 232, 160}) > 0;
}

TEST_F(Screens, PromptBlinksOnTheSharedTickAcrossVisits) {
  // Ticks at which the title is drawn; every other tick is a story-select frame.
  struct Check {
    int tick;
    bool shown;
  };
  const Check checks[] = {{1, true},   {2, true},   {27, true},  {28, false}, {41, false},
                          {55, false}, {56, true},  {83, true},  {84, false}, {111, false},
                          {112, true}, {139, true}, {140, false}};
  int tick = 0;
  for (const Check& c : checks) {
    while (tick + 1 < c.tick) {
      app.story_select_screen.draw();
      ++tick;
    }
    app.title_screen.draw();
    ++tick;
    ASSERT_EQ(app.tick, c.tick);
    EXPECT_EQ(prompt_shown(h.screen), c.shown) << "tick " << c.tick;
  }
}

TEST_F(Screens, TitleLayout) {
  app.title_screen.draw();
  const Canvas& s = h.screen;
  EXPECT_GT(count_in_rect(s, {340, 150, 600, 120}, {236, 244, 255}), 0);  // VELLICOR
  EXPECT_GT(count_in_rect(s, {440, 268, 400, 40}, {140, 210, 255}), 0);   // Trial Version
  EXPECT_EQ(s.get(100, 400), over({10, 14, 24}, {8, 10, 22, 128}));       // side area, veiled
  EXPECT_EQ(s.get(640, 10), over({8, 12, 26}, {8, 10, 22, 128}));         // band, veiled
  EXPECT_EQ(s.get(380, 400), over({68, 96, 150}, {8, 10, 22, 128}));      // backdrop border
}

// A profile that did not load says so in one line under the title, on the first visit only.
TEST(TitleNotice, ADamagedProfileIsNamedOnceOnTheTitle) {
  const IRect row{0, HEIGHT - 64, WIDTH, 40};
  const Rgb notice{255, 178, 150};
  testing::HeadlessApp damaged("{\"high_score\": 50000,}");
  VellicorApp& app = *damaged.app;
  ASSERT_FALSE(app.title_notice.empty());
  damaged.frame();
  EXPECT_GT(count_in_rect(damaged.screen, row, notice), 0);
  const IRect text = centred_text_bounds(app.font_sm, app.title_notice, WIDTH / 2, HEIGHT - 44);
  EXPECT_GE(text.x, 0);  // one line, inside the window
  EXPECT_LE(text.right(), WIDTH);
  // Any key leaves the title; coming back shows the designed title.
  damaged.frame({InputEvent::key_down(keys::SPACE)});
  damaged.frame({InputEvent::key_down(keys::ESCAPE)});
  ASSERT_EQ(app.scene, Scene::title);
  damaged.frame();
  EXPECT_EQ(count_in_rect(damaged.screen, row, notice), 0);

  testing::HeadlessApp good("{\"high_score\": 50000}");
  EXPECT_TRUE(good.app->title_notice.empty());
  good.frame();
  EXPECT_EQ(count_in_rect(good.screen, row, notice), 0);
}

TEST(StoryBestText, EightCharactersWithTheSignCounted) {
  struct Case {
    const char* profile;
    const char* text;
  };
  const Case cases[] = {
      {R"({})", "00000000"},
      {R"({"story_best": 0})", "00000000"},
      {R"({"story_best": 4200})", "00004200"},
      {R"({"story_best": 123456789})", "123456789"},
      {R"({"story_best": -42})", "-0000042"},
      {R"({"story_best": 77.9})", "00000077"},
      {R"({"story_best": -3.9})", "-0000003"},
      {R"({"story_best": "abc"})", "00000000"},
      {R"({"story_best": null})", "00000000"},
      {R"({"high_score": 999, "story_best": 5})", "00000005"},  // story_best, not high_score
  };
  for (const Case& c : cases) {
    EXPECT_EQ(story_best_text(ProfileRecord::parse(c.profile)), c.text) << c.profile;
  }
  EXPECT_EQ(story_row_label(), "STORY 1 / BLUE");
}

TEST_F(Screens, StorySelectLayout) {
  app.story_select_screen.draw();
  const Canvas& s = h.screen;
  const Rgba panel{14, 20, 34};
  const Rgba border{68, 96, 150};
  EXPECT_EQ(s.get(300, 500), panel);  // left panel
  EXPECT_EQ(s.get(900, 500), panel);  // right panel
  EXPECT_EQ(s.get(92, 400), border);
  EXPECT_EQ(s.get(93, 400), border);
  EXPECT_EQ(s.get(94, 400), panel);
  EXPECT_EQ(s.get(631, 400), border);
  EXPECT_EQ(s.get(650, 400), border);
  EXPECT_EQ(s.get(1189, 400), border);
  EXPECT_EQ(s.get(640, 10), over({8, 12, 26}, {8, 10, 22, 118}));  // band above the playfield
  EXPECT_EQ(s.get(40, 400), over({10, 14, 24}, {8, 10, 22, 118}));
  // The story row: filled, with its light outline.
  EXPECT_EQ(s.get(580, 268), (Rgba{58, 102, 150}));
  EXPECT_EQ(s.get(116, 268), (Rgba{250, 230, 160}));
  EXPECT_EQ(s.get(607, 268), (Rgba{250, 230, 160}));
  EXPECT_EQ(s.get(360, 240), (Rgba{250, 230, 160}));
  EXPECT_EQ(s.get(360, 295), (Rgba{250, 230, 160}));
  // Texts at their corners.
  EXPECT_GT(count_in_rect(s, {142, 252, 300, 40}, {255, 255, 255}), 0);  // STORY 1 / BLUE
  EXPECT_GT(count_in_rect(s, {92, 78, 400, 70}, {236, 244, 255}), 0);    // TRIAL MODE
  EXPECT_GT(count_in_rect(s, {690, 238, 300, 40}, {130, 220, 255}), 0);  // BEST SCORE
  EXPECT_GT(count_in_rect(s, {690, 288, 400, 70}, {245, 245, 255}), 0);  // the best score
  EXPECT_GT(count_in_rect(s, {96, 676, 600, 30}, {170, 190, 215}), 0);   // footer
}

TEST_F(Screens, BestScoreFollowsTheInMemoryProfile) {
  // Inside the opaque right panel only the score's text changes from frame to frame.
  const IRect score_area{690, 288, 480, 80};
  auto area_of = [&](const Canvas& c) {
    std::vector<Rgba> pixels;
    for (int y = score_area.y; y < score_area.bottom(); ++y) {
      for (int x = score_area.x; x < score_area.right(); ++x) pixels.push_back(c.get(x, y));
    }
    return pixels;
  };
  app.story_select_screen.draw();
  const std::vector<Rgba> zero = area_of(h.screen);
  app.profile.data["story_best"] = -42;
  app.story_select_screen.draw();
  EXPECT_NE(area_of(h.screen), zero);
  app.profile.data["story_best"] = 0;
  app.story_select_screen.draw();
  EXPECT_EQ(area_of(h.screen), zero);
}

// The screens keep their texts and panels composed with the backdrop and repaint only what the
// snow (and a changed best score or prompt) touched. Frame by frame, over visits back and forth,
// the window must hold exactly the plain drawing: backdrop with snow, veil, then every text and
// panel. The plain drawing is the same app drawing onto a canvas one pixel wider, which the
// backdrop draws afresh.
TEST_F(Screens, EveryFrameIsThePlainDrawing) {
  Canvas wide(WIDTH + 1, HEIGHT);
  VellicorApp plain(wide, h.input, h.rng, h.profile_path());
  auto same = [&] {
    const Canvas& fast = h.screen;
    const Canvas& afresh = wide;
    for (int y = 0; y < HEIGHT; ++y) {
      const std::uint32_t* a = fast.pixels() + std::size_t(y) * WIDTH;
      const std::uint32_t* b = afresh.pixels() + std::size_t(y) * (WIDTH + 1);
      const auto at = std::mismatch(a, a + WIDTH, b).first;
      if (at != a + WIDTH) {
        ADD_FAILURE() << "pixel (" << at - a << ", " << y << ") at tick " << app.tick;
        return false;
      }
    }
    return true;
  };
  for (int frame = 1; frame <= 260; ++frame) {
    // Mostly the title (its prompt turns on and off every 28 ticks), two stays on story select,
    // and the best score changing while it shows.
    const bool select = (frame > 90 && frame <= 130) || (frame > 200 && frame <= 215);
    if (frame == 110 || frame == 210) {
      app.profile.data["story_best"] = 1234567 * frame;
      plain.profile.data["story_best"] = 1234567 * frame;
    }
    if (select) {
      app.story_select_screen.draw();
      plain.story_select_screen.draw();
    } else {
      app.title_screen.draw();
      plain.title_screen.draw();
    }
    ASSERT_TRUE(same()) << (select ? "story select" : "title");
  }
}

}  // namespace
}  // namespace vellicor
