// The drawing layer against its peers on one synthetic busy-session frame (canvas_scene.h): the
// backdrop, the two veils, N glowing enemy bullets, 60 particles, 20 texts and the two
// translucent HUD panels. Each of the canvas, Cairo and SDL draws it three ways
// (canvas_peers.h for the peers): with the game's technique (the static parts composed once
// and copied whole each frame, the bullets on top: the canvas with its disc kernels, the peers
// with one pre-composed sprite per bullet colour), afresh every frame as a competent user of
// each would (sprites and surfaces made once), and naively (the canvas with literal layers).
// For 150, 1,000 and 5,000 bullets, against both floors (bench_support.h), with the cost of
// one bullet; prints medians of FRAMES interleaved frames per variant and the ratios.
// Usage: canvas_bench [frames [canvas]] [--markdown] (the tables are markdown either way)
#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "canvas_peers.h"
#include "canvas_scene.h"
#include "draw/canvas.h"
#include "platform/font.h"

using namespace vellicor;
using namespace vellicor::canvas_scene;

namespace {

// ---- (a) the canvas, fast paths: constant-colour blends instead of layers, one reused panel --
struct CanvasFast {
  Canvas screen{WIDTH, HEIGHT};
  Canvas panel{PF_W, PF_H};
  Font font = Font::load("consolas", 18, false);

  void draw(const Scene& s) {
    screen.fill(Rgb{8, 12, 26});
    screen.fill_rect({0, 0, PF_LEFT, HEIGHT}, Rgb{10, 14, 24});
    screen.fill_rect({PF_LEFT + PF_W, 0, WIDTH - PF_LEFT - PF_W, HEIGHT}, Rgb{10, 14, 24});
    panel.fill(Rgb{8, 12, 26});
    // The glow layer's discs never overlap, so blending each disc is blending the layer.
    panel.blend_circle(120, 120, 180, Rgba{80, 120, 220, 80});
    panel.blend_circle(410, 512, 220, Rgba{120, 220, 255, 55});
    for (int y = 0; y < PF_H; y += 48) panel.line(0, y, PF_W, y, 1, Rgb{18, 28, 46});
    for (int x = 0; x < PF_W; x += 48) panel.line(x, 0, x, PF_H, 1, Rgb{15, 22, 36});
    for (int i = 0; i < 36; ++i) panel.fill_circle(speck_x(i), speck_y(i), 2, Rgb{230, 240, 255});
    screen.blend(panel, PF_LEFT, PF_TOP);
    screen.rounded_rect_outline({PF_LEFT, PF_TOP, PF_W, PF_H}, 12, 2, Rgb{68, 96, 150});
    screen.blend_fill_rect({0, 0, WIDTH, HEIGHT}, Rgba{8, 12, 24, 96});
    screen.blend_fill_rect({PF_LEFT, PF_TOP, PF_W, PF_H}, Rgba{6, 10, 20, 54});
    for (const Dot& b : s.bullets) {
      screen.blend_circle(b.x, b.y, 18, Rgba{b.c.r, b.c.g, b.c.b, 35});
      screen.fill_circle(b.x, b.y, b.r, b.c);
      screen.fill_circle(b.x, b.y, 4, Rgb{255, 255, 255});
    }
    for (const Dot& p : s.particles) screen.fill_circle(p.x, p.y, p.r, p.c);
    for (const auto& t : s.texts) {
      draw_text_centered(screen, font, t.first, Rgb{240, 245, 255}, t.second.first,
                         t.second.second);
    }
    screen.blend_fill_rect({22, 22, 336, 676}, Rgba{12, 18, 30, 148});
    screen.blend_fill_rect({922, 22, 336, 676}, Rgba{12, 18, 30, 148});
  }
};

// ---- (a') the canvas drawing every layer literally, as the rules describe it -----------------
struct CanvasLayers {
  Canvas screen{WIDTH, HEIGHT};
  Font font = Font::load("consolas", 18, false);

  void draw(const Scene& s) {
    screen.fill(Rgb{8, 12, 26});
    screen.fill_rect({0, 0, PF_LEFT, HEIGHT}, Rgb{10, 14, 24});
    screen.fill_rect({PF_LEFT + PF_W, 0, WIDTH - PF_LEFT - PF_W, HEIGHT}, Rgb{10, 14, 24});
    Canvas panel(PF_W, PF_H);
    panel.fill(Rgb{8, 12, 26});
    Canvas glow(PF_W, PF_H);
    glow.fill_circle(120, 120, 180, Rgba{80, 120, 220, 80});
    glow.fill_circle(410, 512, 220, Rgba{120, 220, 255, 55});
    panel.blend(glow, 0, 0);
    for (int y = 0; y < PF_H; y += 48) panel.line(0, y, PF_W, y, 1, Rgb{18, 28, 46});
    for (int x = 0; x < PF_W; x += 48) panel.line(x, 0, x, PF_H, 1, Rgb{15, 22, 36});
    for (int i = 0; i < 36; ++i) panel.fill_circle(speck_x(i), speck_y(i), 2, Rgb{230, 240, 255});
    screen.blend(panel, PF_LEFT, PF_TOP);
    screen.rounded_rect_outline({PF_LEFT, PF_TOP, PF_W, PF_H}, 12, 2, Rgb{68, 96, 150});
    Canvas veil(WIDTH, HEIGHT);
    veil.fill(Rgba{8, 12, 24, 96});
    screen.blend(veil, 0, 0);
    Canvas shade(PF_W, PF_H);
    shade.fill(Rgba{6, 10, 20, 54});
    screen.blend(shade, PF_LEFT, PF_TOP);
    for (const Dot& b : s.bullets) {
      Canvas g(40, 40);
      g.fill_circle(20, 20, 18, Rgba{b.c.r, b.c.g, b.c.b, 35});
      screen.blend(g, b.x - 20, b.y - 20);
      screen.fill_circle(b.x, b.y, b.r, b.c);
      screen.fill_circle(b.x, b.y, 4, Rgb{255, 255, 255});
    }
    for (const Dot& p : s.particles) screen.fill_circle(p.x, p.y, p.r, p.c);
    for (const auto& t : s.texts) {
      draw_text_centered(screen, font, t.first, Rgb{240, 245, 255}, t.second.first,
                         t.second.second);
    }
    for (int x : {22, 922}) {
      Canvas hud(336, 676);
      hud.fill(Rgba{12, 18, 30, 148});
      screen.blend(hud, x, 22);
    }
  }
};

// ---- (a'') the canvas with the game's technique: the static parts composed once into a kept
// picture copied onto the screen whole each frame (the game restores only the tiles the last
// frame drew; whole here, as for the peers), then the bullets as the game draws them: a glow
// blend and two discs each -------------------------------------------------------------------
struct CanvasKept {
  CanvasFast parts;  // composes the kept picture; its font draws the texts
  Canvas kept{WIDTH, HEIGHT};

  CanvasKept() {
    parts.draw(Scene{});
    kept.copy_from(parts.screen, {0, 0, WIDTH, HEIGHT}, 0, 0);
  }
  void draw(const Scene& s) {
    Canvas& screen = parts.screen;
    screen.copy_from(kept, {0, 0, WIDTH, HEIGHT}, 0, 0);
    for (const Dot& b : s.bullets) {
      screen.blend_circle(b.x, b.y, 18, Rgba{b.c.r, b.c.g, b.c.b, 35});
      screen.fill_circle(b.x, b.y, b.r, b.c);
      screen.fill_circle(b.x, b.y, 4, Rgb{255, 255, 255});
    }
    for (const Dot& p : s.particles) screen.fill_circle(p.x, p.y, p.r, p.c);
    for (const auto& t : s.texts) {
      draw_text_centered(screen, parts.font, t.first, Rgb{240, 245, 255}, t.second.first,
                         t.second.second);
    }
  }
};

// CPU time of this thread: on a shared machine wall time also counts the moments another
// process had the core.
double thread_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median_ms(int frames, const std::function<void()>& frame) {
  for (int i = 0; i < 10; ++i) frame();  // warm caches, font caches and the allocator
  std::vector<double> t(frames);
  for (int i = 0; i < frames; ++i) {
    const double a = thread_ms();
    frame();
    t[i] = thread_ms() - a;
  }
  std::nth_element(t.begin(), t.begin() + frames / 2, t.end());
  return t[frames / 2];
}

// Medians of `frames` rounds; each round draws one frame of every variant in turn, so all
// variants see the same machine load and the ratios stay meaningful on a busy machine.
std::vector<double> interleaved_medians(int frames, const std::vector<std::function<void()>>& v) {
  std::vector<std::vector<double>> t(v.size(), std::vector<double>(frames));
  for (int i = 0; i < 10; ++i)  // warm caches, font caches and the allocator
    for (const auto& f : v) f();
  for (int i = 0; i < frames; ++i) {
    for (std::size_t k = 0; k < v.size(); ++k) {
      const double a = thread_ms();
      v[k]();
      t[k][i] = thread_ms() - a;
    }
  }
  std::vector<double> med;
  for (auto& ts : t) {
    std::nth_element(ts.begin(), ts.begin() + frames / 2, ts.end());
    med.push_back(ts[frames / 2]);
  }
  return med;
}

std::string library_versions() {
  SDL_version sdl{};
  SDL_GetVersion(&sdl);
  const SDL_version* ttf = TTF_Linked_Version();
  return bench::format("SDL %d.%d.%d, SDL_ttf %d.%d.%d, cairo %s, pixman %s", sdl.major, sdl.minor,
                       sdl.patch, ttf->major, ttf->minor, ttf->patch, cairo_version_string(),
                       VELLICOR_PIXMAN_VERSION);
}

}  // namespace

int main(int argc, char** argv) {
  const bool markdown = bench::take_flag(argc, argv, "--markdown");
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  // "canvas_bench N canvas" draws only the canvas frame, for profiling.
  if (argc > 2 && std::string(argv[2]) == "canvas") {
    CanvasFast only;
    const Scene s = make_scene(150, 7);
    std::printf("canvas, 150 bullets: %.3f ms\n", median_ms(frames, [&] { only.draw(s); }));
    return 0;
  }
  // Each variant: its label, how it draws, and the object that draws it.
  CanvasKept kept;
  CanvasFast fast;
  CanvasLayers layers;
  CairoKept cairo_kept;
  CairoFair cairo_fair;
  CairoPath cairo;
  SdlKept sdl_kept;
  SdlFair sdl_fair;
  SdlPath sdl;
  struct Variant {
    const char* name;
    const char* how;
    std::function<void(const Scene&)> draw;
  };
  const std::vector<Variant> variants{
      {"canvas, the game's technique",
       "static parts composed once and copied whole; per bullet a glow blend and two discs",
       [&](const Scene& s) { kept.draw(s); }},
      {"canvas, every frame afresh",
       "the whole frame each time: constant-colour blends, one reused panel, cached text",
       [&](const Scene& s) { fast.draw(s); }},
      {"canvas, literal layers", "every translucent thing a fresh layer, blended",
       [&](const Scene& s) { layers.draw(s); }},
      {"cairo, the game's technique",
       "static parts composed once and painted whole; one pre-composed sprite per bullet colour",
       [&](const Scene& s) { cairo_kept.draw(s); }},
      {"cairo, sprites",
       "every frame afresh; a glow sprite per colour, body paths built once, glyph cache",
       [&](const Scene& s) { cairo_fair.draw(s); }},
      {"cairo, naive", "every frame afresh, every shape a fresh path, antialiasing off",
       [&](const Scene& s) { cairo.draw(s); }},
      {"sdl, the game's technique",
       "static parts composed once and blitted whole; one pre-composed RLE sprite per bullet "
       "colour",
       [&](const Scene& s) { sdl_kept.draw(s); }},
      {"sdl, sprites",
       "every frame afresh; surfaces made once, RLE glow and body sprites per colour, texts once",
       [&](const Scene& s) { sdl_fair.draw(s); }},
      {"sdl, naive",
       "every frame afresh; a new surface and blit per layer and glow, spans, text each frame",
       [&](const Scene& s) { sdl.draw(s); }},
  };
  const bench::Floors floors_before = bench::measure_floors();
  const std::vector<int> counts{150, 1000, 5000};
  std::vector<std::vector<double>> m(variants.size());  // [variant][count]
  for (int n : counts) {
    const Scene s = make_scene(n, 7);
    std::vector<std::function<void()>> frame;
    for (const Variant& v : variants) frame.push_back([&] { v.draw(s); });
    const std::vector<double> med = interleaved_medians(frames, frame);
    for (std::size_t k = 0; k < variants.size(); ++k) m[k].push_back(med[k]);
  }
  const bench::Floors floors = bench::mean(floors_before, bench::measure_floors());
  (void)markdown;  // the tables are markdown either way

  std::printf(
      "%s Medians of %d interleaved frames, thread CPU time. The canvas and this program's "
      "calls into the peers built with `%s`; the peers themselves are Debian's packages "
      "(%s), built with Debian's default flags.\n\n",
      bench::floors_sentence(floors).c_str(), frames, VELLICOR_BUILD_FLAGS,
      library_versions().c_str());
  const int last = counts.back(), first = counts.front();
  bench::Table t({"variant", "how it draws", "150 bullets", "1,000", "5,000",
                  bench::format("per bullet (%d to %s)", first, bench::thousands(last).c_str()),
                  "5,000: x cold write", "5,000: x streaming write"});
  for (std::size_t k = 0; k < variants.size(); ++k) {
    const double per_bullet_us = (m[k].back() - m[k].front()) * 1000.0 / (last - first);
    t.row({variants[k].name, variants[k].how, bench::ms(m[k][0]), bench::ms(m[k][1]),
           bench::ms(m[k][2]), bench::format("%.3f us", per_bullet_us),
           bench::times(m[k][2] / floors.cold_ms), bench::times(m[k][2] / floors.streaming_ms)});
  }
  t.print();
  // canvas / peer with the same technique: the game's against the game's, afresh against
  // afresh (both the peers' sprites and their naive forms).
  struct Pair {
    std::size_t canvas, peer;
    const char* header;
  };
  const Pair pairs[] = {
      {0, 3, "game's technique: canvas / cairo"}, {0, 6, "game's technique: canvas / sdl"},
      {1, 4, "afresh: canvas / cairo sprites"},   {1, 5, "afresh: canvas / cairo naive"},
      {1, 7, "afresh: canvas / sdl sprites"},     {1, 8, "afresh: canvas / sdl naive"}};
  std::vector<std::string> header{"bullets"};
  for (const Pair& p : pairs) header.push_back(p.header);
  bench::Table r(header);
  for (std::size_t c = 0; c < counts.size(); ++c) {
    std::vector<std::string> cells{bench::thousands(counts[c])};
    for (const Pair& p : pairs) {
      cells.push_back(bench::format("%.2f", m[p.canvas][c] / m[p.peer][c]));
    }
    r.row(cells);
  }
  r.print();
  return 0;
}
