// canvas_bench's peers, SDL2 and Cairo, drawing the frame of canvas_scene.h: each the naive way,
// as a competent user of each draws it, and with the game's own technique (kept.h: static parts
// composed once, one pre-composed sprite per bullet colour). Included by canvas_bench.cpp only.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "canvas_scene.h"

namespace vellicor {
namespace canvas_scene {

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

// ---- (f) SDL with the game's technique: the static parts (backdrop, veils, HUD panels) composed
// once into a kept surface that is copied onto the screen whole each frame, and each bullet one
// blit of a sprite that holds its glow, body and core composed, made once per colour
// (run-length encoded); particles as spans, each text rendered once ---------------------------
struct SdlKept {
  SdlFair parts;  // composes the kept picture, renders and keeps the texts
  SDL_Surface* kept = SdlPath::layer(WIDTH, HEIGHT);
  std::vector<std::pair<std::uint32_t, SDL_Surface*>> bullets;  // by colour

  SdlKept() {
    parts.draw(Scene{});
    SDL_SetSurfaceBlendMode(parts.screen, SDL_BLENDMODE_NONE);
    SdlPath::blit(parts.screen, kept, 0, 0);
    SDL_SetSurfaceBlendMode(kept, SDL_BLENDMODE_NONE);  // restored as a plain copy
  }
  ~SdlKept() {
    for (auto& b : bullets) SDL_FreeSurface(b.second);
    SDL_FreeSurface(kept);
  }
  SdlKept(const SdlKept&) = delete;
  SdlKept& operator=(const SdlKept&) = delete;
  SDL_Surface* sprite(Rgb c) {
    const std::uint32_t key = std::uint32_t(c.r << 16 | c.g << 8 | c.b);
    for (auto& b : bullets) {
      if (b.first == key) return b.second;
    }
    // Glow, body and core composed: the opaque body and core replace the glow's pixels.
    SDL_Surface* s = SdlPath::layer(37, 37);
    SDL_FillRect(s, nullptr, 0);
    SdlPath::disc(s, 18, 18, 18, SdlPath::col(s, c.r, c.g, c.b, 35));
    SdlPath::disc(s, 18, 18, 9, SdlPath::col(s, c.r, c.g, c.b));
    SdlPath::disc(s, 18, 18, 4, SdlPath::col(s, 255, 255, 255));
    SDL_SetSurfaceRLE(s, 1);
    bullets.push_back({key, s});
    return s;
  }

  void draw(const Scene& s) {
    SdlPath::blit(kept, parts.screen, 0, 0);
    for (const Dot& b : s.bullets) SdlPath::blit(sprite(b.c), parts.screen, b.x - 18, b.y - 18);
    for (const Dot& p : s.particles) {
      SdlPath::disc(parts.screen, p.x, p.y, p.r, SdlPath::col(parts.screen, p.c.r, p.c.g, p.c.b));
    }
    for (const auto& t : s.texts) {
      if (SDL_Surface* txt = parts.text(t.first)) {
        SdlPath::blit(txt, parts.screen, t.second.first - txt->w / 2, t.second.second - txt->h / 2);
      }
    }
  }
};

// ---- (g) Cairo with the game's technique: the static parts composed once into a kept image
// painted whole onto the window image each frame (CAIRO_OPERATOR_SOURCE, a copy), each bullet
// one paint of a pre-composed sprite per colour; particles as paths, text by cairo_show_text
// (its glyph cache) --------------------------------------------------------------------------
struct CairoKept : CairoPath {
  cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
  std::vector<std::pair<std::uint32_t, cairo_surface_t*>> sprites;  // by colour

  CairoKept() {
    CairoFair parts;
    parts.draw(Scene{});
    cairo_t* c = cairo_create(kept);
    cairo_set_source_surface(c, parts.surf, 0, 0);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
  }
  ~CairoKept() override {
    for (auto& e : sprites) cairo_surface_destroy(e.second);
    cairo_surface_destroy(kept);
  }
  cairo_surface_t* sprite(Rgb c) {
    const std::uint32_t key = std::uint32_t(c.r << 16 | c.g << 8 | c.b);
    for (auto& e : sprites) {
      if (e.first == key) return e.second;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 37, 37);
    cairo_t* k = cairo_create(s);
    cairo_set_antialias(k, CAIRO_ANTIALIAS_NONE);
    auto disc_in = [&](int r, int cr_, int cg, int cb, int a) {
      cairo_set_source_rgba(k, cr_ / 255.0, cg / 255.0, cb / 255.0, a / 255.0);
      cairo_arc(k, 18.5, 18.5, r + 0.5, 0, 2 * M_PI);
      cairo_fill(k);
    };
    disc_in(18, c.r, c.g, c.b, 35);
    disc_in(9, c.r, c.g, c.b, 255);
    disc_in(4, 255, 255, 255, 255);
    cairo_destroy(k);
    sprites.push_back({key, s});
    return s;
  }

  void draw(const Scene& s) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, kept, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Dot& b : s.bullets) {
      cairo_set_source_surface(cr, sprite(b.c), b.x - 18, b.y - 18);
      rect(b.x - 18, b.y - 18, 37, 37);
    }
    for (const Dot& p : s.particles) {
      rgba(p.c.r, p.c.g, p.c.b);
      disc(p.x, p.y, p.r);
    }
    rgba(240, 245, 255);
    for (const auto& t : s.texts) {
      cairo_move_to(cr, t.second.first - 30, t.second.second + 6);
      cairo_show_text(cr, t.first.c_str());
    }
    cairo_surface_flush(surf);
  }
};

}  // namespace canvas_scene
}  // namespace vellicor
