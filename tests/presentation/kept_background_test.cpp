// KeptBackground against the plain drawing it stands for: random frames drawn both ways, every
// pixel compared. Each frame the slots change (new contents, moved with the same key, both, one
// added or dropped), actors draw anywhere (also across the areas' edges and off the canvas),
// and between frames the background is rebuilt, something else writes the screen, or the frame
// goes to a second screen (whose revision count may by chance equal the first one's). A model of
// the window, sent only the rectangles of the screen's change marks, must show the same picture as
// well.
#include "presentation/kept_background.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/types.h"
#include "draw/canvas.h"
#include "draw/present_rects.h"

namespace vellicor {
namespace {

// Not a multiple of the tile size: the last tile column and row are partial.
constexpr int W = 200;
constexpr int H = 120;

using Slots = std::vector<KeptBackground::Slot>;

class Dice {
 public:
  explicit Dice(unsigned seed) : g_(seed) {}
  int in(int lo, int hi) { return lo + int(g_() % std::uint32_t(hi - lo + 1)); }
  bool chance(int percent) { return in(0, 99) < percent; }
  Rgba colour(int alpha_lo = 0) { return {in(0, 255), in(0, 255), in(0, 255), in(alpha_lo, 255)}; }

 private:
  std::mt19937 g_;
};

std::uint32_t hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (char ch : s) h = (h ^ std::uint8_t(ch)) * 16777619u;
  return h;
}

void draw_background(Canvas& c, unsigned seed) {
  Dice d(seed);
  c.fill(d.colour(255));
  for (int i = 0; i < 12; ++i) {
    c.fill_rect({d.in(-20, W), d.in(-20, H), d.in(1, 80), d.in(1, 60)}, d.colour(255));
    c.fill_circle(d.in(0, W), d.in(0, H), d.in(1, 30), d.colour(255));
  }
}

// The overlay: a translucent panel over each area and, in each slot, contents that depend only
// on its key and where it stands (a tint, a block and a "text" mask). Nothing outside the areas.
void compose(Canvas& c, const std::vector<IRect>& areas, const Slots& slots) {
  for (const IRect& a : areas) {
    c.blend_fill_rect(a, {20, 40, 90, 150});
    c.rounded_rect_outline(a, 5, 2, {120, 160, 220, 255});
  }
  for (const KeptBackground::Slot& s : slots) {
    const std::uint32_t h = hash(s.key);
    const Rgba tint{int(h & 255), int((h >> 8) & 255), int((h >> 16) & 255), 90 + int(h % 120)};
    c.blend_fill_rect(s.rect, tint);
    c.fill_rect({s.rect.x + int(h % std::uint32_t(s.rect.w / 2 + 1)), s.rect.y + 1, s.rect.w / 2,
                 s.rect.h / 2},
                {int(h >> 24), 200, 80, 255});
    std::vector<std::uint8_t> mask(std::size_t(s.rect.w) * std::size_t(s.rect.h));
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = std::uint8_t((h >> (i % 24)) * i);
    c.blend_mask(mask.data(), s.rect.w, s.rect.h, s.rect.w, s.rect.x, s.rect.y, {250, 250, 250});
  }
}

// One actor: a shape of a random kind anywhere, partly off the canvas at times.
struct Actor {
  int kind, x, y, a, b;
  Rgba c;
};

void draw_actor(Canvas& c, const Actor& t) {
  switch (t.kind) {
    case 0:
      c.fill_circle(t.x, t.y, t.a, t.c);
      break;
    case 1:
      c.blend_circle(t.x, t.y, t.a, t.c);
      break;
    case 2:
      c.line(t.x, t.y, t.x + t.a * 4, t.y - t.b * 3, 1 + t.b % 7, t.c);
      break;
    case 3:
      c.fill_rect({t.x, t.y, t.a, t.b}, t.c);
      break;
    case 4:
      c.blend_fill_rect({t.x, t.y, t.a * 2, t.b}, t.c);
      break;
    default:
      c.fill_polygon({{double(t.x), double(t.y)},
                      {t.x + t.a * 1.5, t.y + t.b * 0.5},
                      {t.x + t.b * 0.7, t.y + t.a * 1.3}},
                     t.c);
      break;
  }
}

IRect rect_in(Dice& d, IRect area) {
  const int w = d.in(1, area.w);
  const int h = d.in(1, area.h);
  return {area.x + d.in(0, area.w - w), area.y + d.in(0, area.h - h), w, h};
}

// The window: shows a picture it is sent only the changed rectangles of.
struct ShownScreen {
  Canvas screen{W, H};
  Canvas shown{W, H};
  ShownScreen() { screen.track_changes(); }
  void present() {
    const Canvas& picture = screen;
    for (const IRect& r : changed_rects(picture.change_marks(), screen.damage_cols(),
                                        screen.damage_rows(), Canvas::DAMAGE_TILE, W, H)) {
      shown.copy_from(picture, r, r.x, r.y);
    }
    screen.clear_changes();
  }
};

// Where the two pictures first differ, or "" when they are the same.
std::string first_difference(const Canvas& got, const Canvas& want) {
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const Rgba g = got.get(x, y);
      const Rgba w = want.get(x, y);
      if (g == w) continue;
      std::ostringstream out;
      out << "first at (" << x << ", " << y << "): " << g.r << "," << g.g << "," << g.b << ","
          << g.a << " instead of " << w.r << "," << w.g << "," << w.b << "," << w.a;
      return out.str();
    }
  }
  return "";
}

struct Layout {
  const char* name;
  std::vector<IRect> areas;
};

void PrintTo(const Layout& layout, std::ostream* os) {
  *os << layout.name;
}

class KeptBackgroundFrames : public ::testing::TestWithParam<Layout> {};

TEST_P(KeptBackgroundFrames, EveryFrameIsThePlainDrawing) {
  const std::vector<IRect>& areas = GetParam().areas;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Dice d(seed * 7919u);
    KeptBackground kept(areas);
    ShownScreen screens[2];
    unsigned background = seed;
    int next_key = 0;
    auto new_key = [&] { return "k" + std::to_string(next_key++); };
    Slots slots;
    for (std::size_t a = 0; a < areas.size(); ++a) {
      for (int i = d.in(0, 3); i > 0; --i) slots.push_back({new_key(), rect_in(d, areas[a])});
    }
    const KeptBackground::ComposeOverlay overlay = [&](Canvas& c) { compose(c, areas, slots); };
    int on = 0;
    for (int frame = 0; frame < 150; ++frame) {
      std::string events;
      // What changes since the last frame.
      for (KeptBackground::Slot& s : slots) {
        const int roll = d.in(0, 99);
        if (roll < 15) {
          s.key = new_key();
          events += " new-contents";
        } else if (roll < 30) {
          for (const IRect& a : areas) {
            if (s.rect.x >= a.x && s.rect.right() <= a.right() && s.rect.y >= a.y &&
                s.rect.bottom() <= a.bottom()) {
              s.rect = rect_in(d, a);
            }
          }
          events += " moved-same-key";
        } else if (roll < 38) {
          s.key = new_key();
          s.rect = rect_in(d, areas[std::size_t(d.in(0, int(areas.size()) - 1))]);
          events += " moved-new-contents";
        }
      }
      if (!areas.empty() && d.chance(6)) {
        if (!slots.empty() && d.chance(50)) {
          slots.erase(slots.begin() + d.in(0, int(slots.size()) - 1));
          events += " slot-dropped";
        } else {
          slots.push_back(
              {new_key(), rect_in(d, areas[std::size_t(d.in(0, int(areas.size()) - 1))])});
          events += " slot-added";
        }
      }
      if (d.chance(4)) {
        const std::uint64_t left = screens[on].screen.revision();
        on = 1 - on;
        events += " other-screen";
        if (d.chance(50)) {
          // Other pixels, and by chance the revision the kept background last saw.
          Canvas& other = screens[on].screen;
          while (other.revision() < left) other.set(d.in(0, W - 1), d.in(0, H - 1), d.colour());
          if (other.revision() == left) events += " same-revision";
        }
      }
      ShownScreen& s = screens[on];
      if (!kept.built() || d.chance(5)) {
        background += 101;
        if (d.chance(50)) {
          Canvas b(W, H);
          draw_background(b, background);
          kept.build(b, slots, overlay);
          events += " build";
        } else {
          draw_background(kept.picture_to_build(W, H), background);
          kept.build_in_place(slots, overlay);
          events += " build-in-place";
        }
      }
      if (d.chance(5)) {
        s.screen.fill_rect({d.in(0, W), d.in(0, H), d.in(1, 20), d.in(1, 20)}, d.colour());
        events += " stray-write";
      }
      std::vector<Actor> actors(std::size_t(d.in(0, 6)));
      for (Actor& t : actors) {
        t = {d.in(0, 5),  d.in(-30, W + 30), d.in(-30, H + 30),
             d.in(1, 25), d.in(1, 25),       d.colour()};
      }

      Canvas plain(W, H);
      draw_background(plain, background);
      for (const Actor& t : actors) draw_actor(plain, t);
      compose(plain, areas, slots);

      if (d.chance(5)) {
        // A frame drawn the plain way on the screen, as the session does when it cannot keep.
        draw_background(s.screen, background);
        for (const Actor& t : actors) draw_actor(s.screen, t);
        compose(s.screen, areas, slots);
        events += " drawn-plainly";
      } else {
        kept.begin(s.screen, slots, overlay);
        for (const Actor& t : actors) draw_actor(s.screen, t);
        kept.end_actors(s.screen, overlay);
        kept.finish(s.screen);
      }
      s.present();
      const std::string where =
          "seed " + std::to_string(seed) + ", frame " + std::to_string(frame) + ", after" + events;
      const std::string on_screen = first_difference(s.screen, plain);
      ASSERT_EQ("", on_screen) << "the screen, " << where;
      const std::string in_window = first_difference(s.shown, plain);
      ASSERT_EQ("", in_window) << "the window, " << where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeptBackgroundFrames,
    ::testing::Values(
        Layout{"two_side_panels", {{0, 0, 40, H}, {W - 40, 0, 40, H}}},
        // Off the tile grid; the first two share tile column 2, the last reaches the edges.
        Layout{"four_areas_off_the_grid",
               {{3, 5, 37, 30}, {41, 5, 20, 26}, {70, 60, 61, 29}, {150, 90, W - 150, H - 90}}},
        Layout{"one_area_over_everything", {{0, 0, W, H}}}, Layout{"no_overlay", {}}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// The case that once got through: a slot that moves and keeps its key must be composed afresh at
// both places, with nothing drawn over either to hide it.
TEST(KeptBackground, SlotMovedWithTheSameKeyIsRedrawnAtBothPlaces) {
  const std::vector<IRect> areas{{8, 8, 120, 64}};
  Slots slots{{"score", {12, 12, 40, 12}}};
  auto overlay = [&](Canvas& c) { compose(c, areas, slots); };
  KeptBackground kept(areas);
  Canvas background(W, H);
  draw_background(background, 3);
  kept.build(background, slots, overlay);
  Canvas screen(W, H);
  kept.begin(screen, slots, overlay);
  kept.end_actors(screen, overlay);
  kept.finish(screen);

  slots[0].rect = {60, 40, 40, 12};
  kept.begin(screen, slots, overlay);
  kept.end_actors(screen, overlay);
  kept.finish(screen);

  Canvas plain = background;
  compose(plain, areas, slots);
  EXPECT_EQ("", first_difference(screen, plain));
}

}  // namespace
}  // namespace vellicor
