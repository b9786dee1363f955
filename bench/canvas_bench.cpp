// The drawing layer against its peers on one synthetic busy-session frame: the backdrop, the two
// veils, N glowing enemy bullets, 60 particles, 20 texts and the two translucent HUD panels.
// Drawn (a) with the canvas through its fast paths, (a') with the canvas and literal layers,
// (b) with Cairo the naive way (antialias off, every shape a fresh path), (c) the naive SDL way
// (a new surface + SDL_BlitSurface per layer and glow, shapes as SDL_FillRect spans, text
// rendered every frame), (d) SDL and (e) Cairo as competent users of each write it (surfaces,
// sprites and paths made once, text cached), for 150, 1,000 and 5,000 bullets, against one
// 1280 x 720 write from cold memory. Prints medians of FRAMES frames per variant and the ratios.
// Usage: canvas_bench [frames [canvas]] [--markdown]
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
#include "draw/canvas.h"
#include "platform/font.h"

using namespace vellicor;

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int PF_LEFT = 380;
constexpr int PF_TOP = 24;
constexpr int PF_W = 520;
constexpr int PF_H = 672;

struct Dot {
  int x, y, r;
  Rgb c;
};

struct Scene {
  std::vector<Dot> bullets;    // radius 9, glow 18 at alpha 35, white core 4
  std::vector<Dot> particles;  // small discs
  std::vector<std::pair<std::string, std::pair<int, int>>> texts;
};

Scene make_scene(int bullets, unsigned seed) {
  std::mt19937 g(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  Scene s;
  for (int i = 0; i < bullets; ++i) {
    s.bullets.push_back({in(PF_LEFT, PF_LEFT + PF_W), in(PF_TOP, PF_TOP + PF_H), 9,
                         i % 2 ? Rgb{255, 120, 150} : Rgb{120, 200, 255}});
  }
  for (int i = 0; i < 60; ++i) {
    s.particles.push_back(
        {in(PF_LEFT, PF_LEFT + PF_W), in(PF_TOP, PF_TOP + PF_H), in(2, 4), Rgb{200, 230, 255}});
  }
  const char* words[] = {"+120", "GRAZE +15", "PARRY", "SCORE 00012345", "x1.48", "BREAK 194"};
  for (int i = 0; i < 20; ++i) {
    s.texts.push_back({words[i % 6], {in(PF_LEFT, PF_LEFT + PF_W - 80), in(PF_TOP, 680)}});
  }
  return s;
}

int speck_x(int i) {
  return (173 * i) % 620 - 50;
}
int speck_y(int i) {
  return (97 * i) % 792 - 60;
}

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

// ---- (b) Cairo, antialias off, drawing straight onto the window image ----------------------
struct CairoPath {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
  cairo_t* cr = cairo_create(surf);

  CairoPath() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 18);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
  }
  virtual ~CairoPath() {
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
  }
  CairoPath(const CairoPath&) = delete;
  CairoPath& operator=(const CairoPath&) = delete;
  void rgba(int r, int g, int b, int a = 255) {
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
  }
  void rect(double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  }
  // The canvas's disc of whole radius r is the pixel centres inside the circle of r + 0.5.
  void disc(double x, double y, double r) {
    cairo_arc(cr, x + 0.5, y + 0.5, r + 0.5, 0, 2 * M_PI);
    cairo_fill(cr);
  }

  // The naive way: every shape a fresh path.
  virtual void panel_glows() {
    rgba(80, 120, 220, 80);
    disc(PF_LEFT + 120, PF_TOP + 120, 180);
    rgba(120, 220, 255, 55);
    disc(PF_LEFT + 410, PF_TOP + 512, 220);
  }
  virtual void bullet(const Dot& b) {
    rgba(b.c.r, b.c.g, b.c.b, 35);
    disc(b.x, b.y, 18);
    rgba(b.c.r, b.c.g, b.c.b);
    disc(b.x, b.y, b.r);
    rgba(255, 255, 255);
    disc(b.x, b.y, 4);
  }

  void draw(const Scene& s) {
    rgba(8, 12, 26);
    cairo_paint(cr);
    rgba(10, 14, 24);
    rect(0, 0, PF_LEFT, HEIGHT);
    rect(PF_LEFT + PF_W, 0, WIDTH - PF_LEFT - PF_W, HEIGHT);
    rgba(8, 12, 26);
    rect(PF_LEFT, PF_TOP, PF_W, PF_H);
    cairo_save(cr);
    cairo_rectangle(cr, PF_LEFT, PF_TOP, PF_W, PF_H);
    cairo_clip(cr);
    panel_glows();
    rgba(18, 28, 46);
    for (int y = 0; y < PF_H; y += 48) rect(PF_LEFT, PF_TOP + y, PF_W, 1);
    rgba(15, 22, 36);
    for (int x = 0; x < PF_W; x += 48) rect(PF_LEFT + x, PF_TOP, 1, PF_H);
    rgba(230, 240, 255);
    for (int i = 0; i < 36; ++i) disc(PF_LEFT + speck_x(i), PF_TOP + speck_y(i), 2);
    cairo_restore(cr);
    rgba(68, 96, 150);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, PF_LEFT + 1, PF_TOP + 1, PF_W - 2, PF_H - 2);
    cairo_stroke(cr);
    rgba(8, 12, 24, 96);
    cairo_paint(cr);
    rgba(6, 10, 20, 54);
    rect(PF_LEFT, PF_TOP, PF_W, PF_H);
    for (const Dot& b : s.bullets) bullet(b);
    for (const Dot& p : s.particles) {
      rgba(p.c.r, p.c.g, p.c.b);
      disc(p.x, p.y, p.r);
    }
    rgba(240, 245, 255);
    for (const auto& t : s.texts) {
      cairo_move_to(cr, t.second.first - 30, t.second.second + 6);
      cairo_show_text(cr, t.first.c_str());
    }
    rgba(12, 18, 30, 148);
    rect(22, 22, 336, 676);
    rect(922, 22, 336, 676);
    cairo_surface_flush(surf);
  }
};

// ---- (c) the plain SDL way: a new surface and a blit per layer and glow --------------------
struct SdlPath {
  SDL_Surface* screen =
      SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
  TTF_Font* font = nullptr;

  SdlPath() {
    if (TTF_WasInit() == 0) TTF_Init();
    font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
  }
  ~SdlPath() {
    if (font) TTF_CloseFont(font);
    SDL_FreeSurface(screen);
  }
  static SDL_Surface* layer(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return s;
  }
  static Uint32 col(SDL_Surface* s, int r, int g, int b, int a = 255) {
    return SDL_MapRGBA(s->format, Uint8(r), Uint8(g), Uint8(b), Uint8(a));
  }
  static void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, c);
  }
  static void disc(SDL_Surface* s, int cx, int cy, int r, Uint32 c) {
    for (int dy = -r; dy <= r; ++dy) {
      const int hw = int(std::sqrt(double(r * r + r - dy * dy)));  // the canvas's disc rule
      fill(s, cx - hw, cy + dy, 2 * hw + 1, 1, c);
    }
  }
  static void blit(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    SDL_Rect r{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &r);
  }

  void draw(const Scene& s) {
    SDL_FillRect(screen, nullptr, col(screen, 8, 12, 26));
    fill(screen, 0, 0, PF_LEFT, HEIGHT, col(screen, 10, 14, 24));
    fill(screen, PF_LEFT + PF_W, 0, WIDTH - PF_LEFT - PF_W, HEIGHT, col(screen, 10, 14, 24));
    SDL_Surface* panel = layer(PF_W, PF_H);
    SDL_FillRect(panel, nullptr, col(panel, 8, 12, 26));
    SDL_Surface* glow = layer(PF_W, PF_H);
    SDL_FillRect(glow, nullptr, 0);
    disc(glow, 120, 120, 180, col(glow, 80, 120, 220, 80));
    disc(glow, 410, 512, 220, col(glow, 120, 220, 255, 55));
    blit(glow, panel, 0, 0);
    SDL_FreeSurface(glow);
    for (int y = 0; y < PF_H; y += 48) fill(panel, 0, y, PF_W, 1, col(panel, 18, 28, 46));
    for (int x = 0; x < PF_W; x += 48) fill(panel, x, 0, 1, PF_H, col(panel, 15, 22, 36));
    for (int i = 0; i < 36; ++i) disc(panel, speck_x(i), speck_y(i), 2, col(panel, 230, 240, 255));
    blit(panel, screen, PF_LEFT, PF_TOP);
    SDL_FreeSurface(panel);
    const Uint32 border = col(screen, 68, 96, 150);
    fill(screen, PF_LEFT, PF_TOP, PF_W, 2, border);
    fill(screen, PF_LEFT, PF_TOP + PF_H - 2, PF_W, 2, border);
    fill(screen, PF_LEFT, PF_TOP, 2, PF_H, border);
    fill(screen, PF_LEFT + PF_W - 2, PF_TOP, 2, PF_H, border);
    SDL_Surface* veil = layer(WIDTH, HEIGHT);
    SDL_FillRect(veil, nullptr, col(veil, 8, 12, 24, 96));
    blit(veil, screen, 0, 0);
    SDL_FreeSurface(veil);
    SDL_Surface* shade = layer(PF_W, PF_H);
    SDL_FillRect(shade, nullptr, col(shade, 6, 10, 20, 54));
    blit(shade, screen, PF_LEFT, PF_TOP);
    SDL_FreeSurface(shade);
    for (const Dot& b : s.bullets) {
      SDL_Surface* g = layer(40, 40);
      SDL_FillRect(g, nullptr, 0);
      disc(g, 20, 20, 18, col(g, b.c.r, b.c.g, b.c.b, 35));
      blit(g, screen, b.x - 20, b.y - 20);
      SDL_FreeSurface(g);
      disc(screen, b.x, b.y, b.r, col(screen, b.c.r, b.c.g, b.c.b));
      disc(screen, b.x, b.y, 4, col(screen, 255, 255, 255));
    }
    for (const Dot& p : s.particles) disc(screen, p.x, p.y, p.r, col(screen, p.c.r, p.c.g, p.c.b));
    for (const auto& t : s.texts) {
      SDL_Surface* txt =
          font ? TTF_RenderUTF8_Blended(font, t.first.c_str(), SDL_Color{240, 245, 255, 255})
               : nullptr;
      if (txt) {
        blit(txt, screen, t.second.first - txt->w / 2, t.second.second - txt->h / 2);
        SDL_FreeSurface(txt);
      }
    }
    for (int x : {22, 922}) {
      SDL_Surface* hud = layer(336, 676);
      SDL_FillRect(hud, nullptr, col(hud, 12, 18, 30, 148));
      blit(hud, screen, x, 22);
      SDL_FreeSurface(hud);
    }
  }
};

// ---- (d) SDL as a competent SDL user draws it: every surface made once and reused, the glows
// and bullet bodies as sprites made once per colour (run-length encoded, so blits skip their
// transparent pixels), the big panel glows as sprites too, text rendered once per string -------
struct SdlFair {
  SDL_Surface* screen =
      SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* panel = SdlPath::layer(PF_W, PF_H);
  SDL_Surface* veil = SdlPath::layer(WIDTH, HEIGHT);
  SDL_Surface* shade = SdlPath::layer(PF_W, PF_H);
  SDL_Surface* hud = SdlPath::layer(336, 676);
  SDL_Surface* glow_deep = disc_sprite(180, 80, 120, 220, 80);
  SDL_Surface* glow_pale = disc_sprite(220, 120, 220, 255, 55);
  std::vector<std::pair<std::uint32_t, std::pair<SDL_Surface*, SDL_Surface*>>> bullets;  // colour
  std::vector<std::pair<std::string, SDL_Surface*>> texts;
  TTF_Font* font = nullptr;

  SdlFair() {
    if (TTF_WasInit() == 0) TTF_Init();
    font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
    SDL_FillRect(veil, nullptr, SdlPath::col(veil, 8, 12, 24, 96));
    SDL_FillRect(shade, nullptr, SdlPath::col(shade, 6, 10, 20, 54));
    SDL_FillRect(hud, nullptr, SdlPath::col(hud, 12, 18, 30, 148));
    SDL_SetSurfaceBlendMode(panel, SDL_BLENDMODE_NONE);  // opaque: a plain copy onto the screen
  }
  ~SdlFair() {
    for (auto& b : bullets) {
      SDL_FreeSurface(b.second.first);
      SDL_FreeSurface(b.second.second);
    }
    for (auto& t : texts) SDL_FreeSurface(t.second);
    for (SDL_Surface* s : {screen, panel, veil, shade, hud, glow_deep, glow_pale})
      SDL_FreeSurface(s);
    if (font) TTF_CloseFont(font);
  }
  static SDL_Surface* disc_sprite(int r, int cr, int cg, int cb, int a) {
    SDL_Surface* s = SdlPath::layer(2 * r + 1, 2 * r + 1);
    SDL_FillRect(s, nullptr, 0);
    SdlPath::disc(s, r, r, r, SdlPath::col(s, cr, cg, cb, a));
    SDL_SetSurfaceRLE(s, 1);
    return s;
  }
  std::pair<SDL_Surface*, SDL_Surface*> sprites(Rgb c) {
    const std::uint32_t key = std::uint32_t(c.r << 16 | c.g << 8 | c.b);
    for (auto& b : bullets) {
      if (b.first == key) return b.second;
    }
    SDL_Surface* glow = disc_sprite(18, c.r, c.g, c.b, 35);
    SDL_Surface* body = SdlPath::layer(19, 19);
    SDL_FillRect(body, nullptr, 0);
    SdlPath::disc(body, 9, 9, 9, SdlPath::col(body, c.r, c.g, c.b));
    SdlPath::disc(body, 9, 9, 4, SdlPath::col(body, 255, 255, 255));
    SDL_SetSurfaceRLE(body, 1);
    bullets.push_back({key, {glow, body}});
    return bullets.back().second;
  }
  SDL_Surface* text(const std::string& t) {
    for (auto& e : texts) {
      if (e.first == t) return e.second;
    }
    SDL_Surface* s =
        font ? TTF_RenderUTF8_Blended(font, t.c_str(), SDL_Color{240, 245, 255, 255}) : nullptr;
    texts.push_back({t, s});
    return s;
  }

  void draw(const Scene& s) {
    SDL_FillRect(screen, nullptr, SdlPath::col(screen, 8, 12, 26));
    SdlPath::fill(screen, 0, 0, PF_LEFT, HEIGHT, SdlPath::col(screen, 10, 14, 24));
    SdlPath::fill(screen, PF_LEFT + PF_W, 0, WIDTH - PF_LEFT - PF_W, HEIGHT,
                  SdlPath::col(screen, 10, 14, 24));
    SDL_FillRect(panel, nullptr, SdlPath::col(panel, 8, 12, 26));
    SdlPath::blit(glow_deep, panel, 120 - 180, 120 - 180);
    SdlPath::blit(glow_pale, panel, 410 - 220, 512 - 220);
    for (int y = 0; y < PF_H; y += 48) {
      SdlPath::fill(panel, 0, y, PF_W, 1, SdlPath::col(panel, 18, 28, 46));
    }
    for (int x = 0; x < PF_W; x += 48) {
      SdlPath::fill(panel, x, 0, 1, PF_H, SdlPath::col(panel, 15, 22, 36));
    }
    for (int i = 0; i < 36; ++i) {
      SdlPath::disc(panel, speck_x(i), speck_y(i), 2, SdlPath::col(panel, 230, 240, 255));
    }
    SdlPath::blit(panel, screen, PF_LEFT, PF_TOP);
    const Uint32 border = SdlPath::col(screen, 68, 96, 150);
    SdlPath::fill(screen, PF_LEFT, PF_TOP, PF_W, 2, border);
    SdlPath::fill(screen, PF_LEFT, PF_TOP + PF_H - 2, PF_W, 2, border);
    SdlPath::fill(screen, PF_LEFT, PF_TOP, 2, PF_H, border);
    SdlPath::fill(screen, PF_LEFT + PF_W - 2, PF_TOP, 2, PF_H, border);
    SdlPath::blit(veil, screen, 0, 0);
    SdlPath::blit(shade, screen, PF_LEFT, PF_TOP);
    for (const Dot& b : s.bullets) {
      const auto [glow, body] = sprites(b.c);
      SdlPath::blit(glow, screen, b.x - 18, b.y - 18);
      SdlPath::blit(body, screen, b.x - 9, b.y - 9);
    }
    for (const Dot& p : s.particles) {
      SdlPath::disc(screen, p.x, p.y, p.r, SdlPath::col(screen, p.c.r, p.c.g, p.c.b));
    }
    for (const auto& t : s.texts) {
      if (SDL_Surface* txt = text(t.first)) {
        SdlPath::blit(txt, screen, t.second.first - txt->w / 2, t.second.second - txt->h / 2);
      }
    }
    SdlPath::blit(hud, screen, 22, 22);
    SdlPath::blit(hud, screen, 922, 22);
  }
};

// ---- (e) Cairo as a competent Cairo user draws it: each bullet colour's glow rendered once into
// an image surface and painted per bullet, the bodies' paths built once and reused, the big
// panel glows as image surfaces too; Cairo caches the glyphs of its text itself ----------------
struct CairoFair : CairoPath {
  cairo_surface_t* glow_deep = disc_surface(180, 80, 120, 220, 80);
  cairo_surface_t* glow_pale = disc_surface(220, 120, 220, 255, 55);
  cairo_path_t* body_path = disc_path(9);  // centred on (0, 0)
  cairo_path_t* core_path = disc_path(4);
  std::vector<std::pair<std::uint32_t, cairo_surface_t*>> glows;  // by colour

  ~CairoFair() override {
    for (auto& g : glows) cairo_surface_destroy(g.second);
    cairo_path_destroy(body_path);
    cairo_path_destroy(core_path);
    cairo_surface_destroy(glow_deep);
    cairo_surface_destroy(glow_pale);
  }
  cairo_path_t* disc_path(int r) {
    cairo_new_path(cr);
    cairo_arc(cr, 0.5, 0.5, r + 0.5, 0, 2 * M_PI);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
  }
  // A disc of whole radius r (the canvas's rule) on a transparent (2r + 1)-px square.
  static cairo_surface_t* disc_surface(int r, int cr_, int cg, int cb, int a) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * r + 1, 2 * r + 1);
    cairo_t* c = cairo_create(s);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(c, cr_ / 255.0, cg / 255.0, cb / 255.0, a / 255.0);
    cairo_arc(c, r + 0.5, r + 0.5, r + 0.5, 0, 2 * M_PI);
    cairo_fill(c);
    cairo_destroy(c);
    return s;
  }
  cairo_surface_t* glow(Rgb c) {
    const std::uint32_t key = std::uint32_t(c.r << 16 | c.g << 8 | c.b);
    for (auto& g : glows) {
      if (g.first == key) return g.second;
    }
    glows.push_back({key, disc_surface(18, c.r, c.g, c.b, 35)});
    return glows.back().second;
  }
  void paint_at(cairo_surface_t* s, int x, int y) {
    cairo_set_source_surface(cr, s, x, y);
    rect(x, y, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  }
  void fill_path_at(cairo_path_t* path, int x, int y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_append_path(cr, path);
    cairo_restore(cr);
    cairo_fill(cr);
  }

  void panel_glows() override {
    paint_at(glow_deep, PF_LEFT + 120 - 180, PF_TOP + 120 - 180);
    paint_at(glow_pale, PF_LEFT + 410 - 220, PF_TOP + 512 - 220);
  }
  void bullet(const Dot& b) override {
    paint_at(glow(b.c), b.x - 18, b.y - 18);
    rgba(b.c.r, b.c.g, b.c.b);
    fill_path_at(body_path, b.x, b.y);
    rgba(255, 255, 255);
    fill_path_at(core_path, b.x, b.y);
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
  CanvasFast fast;
  CanvasLayers layers;
  CairoPath cairo;
  CairoFair cairo_fair;
  SdlPath sdl;
  SdlFair sdl_fair;
  const double cold_before = bench::cold_write_ms();
  struct Row {
    int bullets;
    std::vector<double> m;  // canvas, layers, cairo, cairo fair, sdl, sdl fair
  };
  std::vector<Row> rows;
  for (int n : {150, 1000, 5000}) {
    const Scene s = make_scene(n, 7);
    rows.push_back(
        {n, interleaved_medians(frames, {[&] { fast.draw(s); }, [&] { layers.draw(s); },
                                         [&] { cairo.draw(s); }, [&] { cairo_fair.draw(s); },
                                         [&] { sdl.draw(s); }, [&] { sdl_fair.draw(s); }})});
  }
  const double cold = (cold_before + bench::cold_write_ms()) / 2;
  if (markdown) {
    std::printf(
        "Denominator: one 1280 x 720 write from cold memory, **%s** (this run). Medians of %d "
        "interleaved frames, thread CPU time. The canvas built with `%s`; its peers are "
        "Debian's packages (%s).\n\n",
        bench::ms(cold).c_str(), frames, VELLICOR_BUILD_FLAGS, library_versions().c_str());
    bench::Table t({"bullets", "canvas", "x cold write", "layers", "cairo, naive", "cairo, fair",
                    "sdl, naive", "sdl, fair"});
    bench::Table r({"bullets", "canvas / cairo naive", "canvas / cairo fair", "canvas / sdl naive",
                    "canvas / sdl fair"});
    for (const Row& row : rows) {
      const auto& m = row.m;
      t.row({bench::thousands(row.bullets), bench::ms(m[0]), bench::times(m[0] / cold),
             bench::ms(m[1]), bench::ms(m[2]), bench::ms(m[3]), bench::ms(m[4]), bench::ms(m[5])});
      r.row({bench::thousands(row.bullets), bench::format("%.2f", m[0] / m[2]),
             bench::format("%.2f", m[0] / m[3]), bench::format("%.2f", m[0] / m[4]),
             bench::format("%.2f", m[0] / m[5])});
    }
    t.print();
    r.print();
    return 0;
  }
  std::printf("medians of %d interleaved frames, thread CPU time; cold write %.3f ms\n", frames,
              cold);
  std::printf("canvas: %s; peers: %s\n", VELLICOR_BUILD_FLAGS, library_versions().c_str());
  std::printf("%8s %9s %9s %9s %9s %9s %9s   %7s %7s %7s %7s\n", "bullets", "canvas", "layers",
              "cairo", "cairo+", "sdl", "sdl+", "c/cold", "c/cairo+", "c/sdl", "c/sdl+");
  for (const Row& row : rows) {
    const auto& m = row.m;
    std::printf("%8d %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f   %7.2f %7.3f %7.3f %7.3f\n", row.bullets,
                m[0], m[1], m[2], m[3], m[4], m[5], m[0] / cold, m[0] / m[3], m[0] / m[4],
                m[0] / m[5]);
  }
  return 0;
}
