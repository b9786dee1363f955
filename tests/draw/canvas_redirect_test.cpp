// A canvas drawing into memory that is not its own (a window's framebuffer).
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "draw/canvas.h"

namespace vellicor {
namespace {

TEST(CanvasRedirect, DrawsIntoExternalMemoryAndBackIntoItsOwn) {
  std::vector<std::uint32_t> external(8 * 4, 0u);
  Canvas c(8, 4);
  c.fill(Rgba(1, 2, 3));
  const std::uint64_t before = c.revision();
  c.redirect(external.data());
  EXPECT_GT(c.revision(), before);  // a change of memory counts as a write of everything
  c.fill(Rgba(9, 8, 7));
  EXPECT_EQ(external[0], 0xFF090807u);
  EXPECT_EQ(c.get(7, 3), Rgba(9, 8, 7));
  c.redirect(nullptr);
  EXPECT_EQ(c.get(0, 0), Rgba(1, 2, 3));  // its own memory, as it was left
  c.set(0, 0, Rgba(5, 5, 5));
  EXPECT_EQ(external[0], 0xFF090807u);  // no longer written
}

TEST(CanvasRedirect, CopiesOwnTheirPixelsAndMovesKeepDrawingWhereTheyDrew) {
  std::vector<std::uint32_t> external(4 * 4, 0u);
  Canvas view(4, 4);
  view.redirect(external.data());
  view.fill(Rgba(40, 50, 60));

  Canvas copied(view);
  Canvas assigned(1, 1);
  assigned = view;
  for (Canvas* c : {&copied, &assigned}) {
    EXPECT_NE(static_cast<const Canvas&>(*c).pixels(), external.data());
    EXPECT_EQ(c->get(3, 3), Rgba(40, 50, 60));
    c->fill(Rgba(0, 0, 0));
  }
  EXPECT_EQ(view.get(3, 3), Rgba(40, 50, 60));  // the copies wrote into their own pixels

  // Same size: the picture goes into the memory the target draws into.
  std::vector<std::uint32_t> other(4 * 4, 0u);
  Canvas same(4, 4);
  same.redirect(other.data());
  same = copied;
  EXPECT_EQ(other[0], 0xFF000000u);
  same = Canvas(4, 4);
  EXPECT_EQ(other[0], 0u);
  EXPECT_EQ(static_cast<const Canvas&>(same).pixels(), other.data());

  Canvas moved(std::move(view));
  moved.set(1, 1, Rgba(7, 7, 7));
  EXPECT_EQ(external[1 * 4 + 1], 0xFF070707u);
  Canvas move_assigned(2, 2);
  move_assigned = std::move(moved);  // assignment owns its pixels
  move_assigned.set(2, 2, Rgba(8, 8, 8));
  EXPECT_EQ(external[2 * 4 + 2], 0xFF28323Cu);  // (40, 50, 60) as the view left it
  EXPECT_EQ(move_assigned.get(2, 2), Rgba(8, 8, 8));
  EXPECT_EQ(move_assigned.get(1, 1), Rgba(7, 7, 7));
}

// A canvas's own pixels start on a cache line, a window-sized picture's on a page: then each
// 1280-pixel row has its lines to itself, and two cores drawing neighbouring rows never share
// one. Copies and moves keep it, whatever size they bring.
TEST(CanvasMemory, OwnPixelsStartOnACacheLineAndLargePicturesOnAPage) {
  auto offset = [](const Canvas& c, std::uintptr_t to) {
    return reinterpret_cast<std::uintptr_t>(c.pixels()) % to;
  };
  struct Case {
    int w, h;
    std::uintptr_t alignment;
  };
  for (const Case& k :
       {Case{1280, 720, 4096}, Case{640, 360, 4096}, Case{17, 17, 64}, Case{1, 1, 64}}) {
    Canvas c(k.w, k.h);
    EXPECT_EQ(offset(c, k.alignment), 0u) << k.w << " x " << k.h;
    Canvas copy(c);
    EXPECT_EQ(offset(copy, k.alignment), 0u) << "a copy of " << k.w << " x " << k.h;
    Canvas assigned(3, 3);
    assigned = c;
    EXPECT_EQ(offset(assigned, k.alignment), 0u) << "assigned " << k.w << " x " << k.h;
  }
}

}  // namespace
}  // namespace vellicor
