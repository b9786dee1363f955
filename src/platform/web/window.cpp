// The page's picture: a <canvas id="screen"> of the picture's own size, filled by putImageData
// with the tiles each frame changed (the canvas's change marks, as the desktop sends them). The
// page's stylesheet scales it to the window (web/index.html); the game never sees the page's
// size.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "draw/present_rects.h"
#include "platform/window.h"

namespace vellicor {

namespace {

bool g_started = false;

// JavaScript inside, which clang-format would break:
// clang-format off
// Whether a page is there at all: node runs the same program for --verify, with no document.
EM_JS(int, js_has_page, (), { return typeof document != 'undefined' ? 1 : 0; });

// The canvas at the picture's size, with a 2D context kept for every present. 0 when the page
// has no canvas with that id or no 2D context. A browser may drop a canvas's pixels (a 2D
// context lost under memory pressure and restored empty): `lost` then asks for the whole picture.
EM_JS(int, js_open_canvas, (int width, int height), {
  const canvas = document.getElementById('screen');
  if (!canvas) return 0;
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', {alpha : false});
  if (!context) return 0;
  const screen = {canvas : canvas, context : context, image : null, lost : false};
  canvas.addEventListener('contextrestored', function() { screen.lost = true; });
  Module['vellicorScreen'] = screen;
  return 1;
});

// 1 when the canvas lost its pixels since the whole picture was last put.
EM_JS(int, js_canvas_lost, (), {
  const screen = Module['vellicorScreen'];
  return screen && screen.lost ? 1 : 0;
});

// Puts the `count` rectangles at `rects` (x, y, w, h ints) of the width x height RGBA picture at
// `rgba` into the canvas; `whole`: they are the whole picture. The ImageData is a view of the
// wasm memory, so putImageData reads the rectangles' pixels straight from there, nothing else
// copied; it is made again when the memory has grown (which detaches the old buffer). (An
// ImageData cannot view shared memory: a build with threads would copy the rectangles.) `frame`,
// the game's own picture (ARGB words), is kept for the page's tests, which hold the element to
// it between two frames.
EM_JS(void, js_present, (const std::uint8_t* rgba, int width, int height, const int* rects,
                         int count, int whole, const std::uint32_t* frame), {
  const screen = Module['vellicorScreen'];
  if (!screen) return;
  if (whole) screen.lost = false;
  screen.frame = frame;
  if (!screen.image || screen.image.data.buffer !== HEAPU8.buffer ||
      screen.image.data.byteOffset !== rgba || screen.image.width !== width ||
      screen.image.height !== height) {
    screen.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                 width, height);
  }
  for (let i = 0; i < count; i++) {
    const r = (rects >> 2) + 4 * i;
    screen.context.putImageData(screen.image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2],
                                HEAP32[r + 3]);
  }
});

EM_JS(void, js_set_title, (const char* title), { document.title = UTF8ToString(title); });

// Full screen is the page's: the element around the canvas, so the bars stay black.
EM_JS(void, js_set_fullscreen, (int on), {
  if (on) {
    const target = document.getElementById('stage') || document.documentElement;
    if (!document.fullscreenElement && target.requestFullscreen) {
      target.requestFullscreen().catch(function(){});
    }
  } else if (document.fullscreenElement && document.exitFullscreen) {
    document.exitFullscreen().catch(function(){});
  }
});
// clang-format on
EM_JS(int, js_is_fullscreen, (), { return document.fullscreenElement ? 1 : 0; });

// What one putImageData costs besides its pixels, in pixels: in Chromium's software canvas a
// call costs ~3 us and a pixel ~0.4 ns, so two rectangles are joined while the union adds fewer.
constexpr double PUT_COST_PIXELS = 8192;

// ARGB words (0xAARRGGBB, little-endian bytes B G R A) to the canvas's R G B A bytes, opaque.
// The two rows never overlap: said so, the loop runs four pixels a step.
void to_rgba(const std::uint32_t* __restrict src, std::uint32_t* __restrict dst, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t p = src[i];
    dst[i] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
  }
}

}  // namespace

namespace platform {

bool init() {
  g_started = js_has_page() != 0;
  return g_started;
}

void shutdown() {
  g_started = false;
}

bool no_display() {
  return false;
}

IRect usable_display_area() {
  return {};  // the page scales the picture itself
}

}  // namespace platform

struct Window::Impl {
  int width = 0;
  int height = 0;
  bool usable = false;
  std::vector<std::uint8_t> rgba;  // the picture as the canvas shows it, R G B A bytes
  bool presented = false;          // a frame has reached the canvas element
  const Canvas* shown = nullptr;   // the canvas last presented, whose marks follow the element
  std::vector<int> rects;          // x, y, w, h of each rectangle sent, for the page
};

Window::Window(int width, int height, const std::string& caption)
    : Window(width, height, caption, WindowOptions{}) {}

Window::Window(int picture_width, int picture_height, const std::string& caption,
               const WindowOptions& options)
    : impl_(std::make_unique<Impl>()) {
  impl_->width = picture_width;
  impl_->height = picture_height;
  impl_->usable = g_started && picture_width > 0 && picture_height > 0 &&
                  js_open_canvas(picture_width, picture_height) != 0;
  if (!impl_->usable) return;
  impl_->rgba.assign(static_cast<std::size_t>(picture_width) * picture_height * 4, 0);
  set_caption(caption);
  if (options.fullscreen) set_fullscreen(true);
}

Window::~Window() = default;

bool Window::usable() const {
  return impl_->usable;
}

void Window::set_caption(const std::string& caption) {
  if (impl_->usable) js_set_title(caption.c_str());
}

void Window::share_framebuffer(Canvas&) {
  // The canvas element has no memory of ours to draw into: every present copies.
}

void Window::present(Canvas& frame) {
  Impl& m = *impl_;
  if (!m.usable || frame.width() != m.width || frame.height() != m.height) return;
  // From its first present on, the frame marks what each frame changes; until then (and after
  // another canvas was shown, or the element lost its pixels) nothing is known of what the
  // element shows, and all of it goes.
  bool whole = !m.presented || m.shown != &frame || js_canvas_lost() != 0;
  if (frame.change_marks() == nullptr) {
    frame.track_changes();
    whole = true;
  }
  const IRect all{0, 0, m.width, m.height};
  const std::vector<IRect> changed =
      whole ? std::vector<IRect>{all}
            : changed_rects(frame.change_marks(), frame.damage_cols(), frame.damage_rows(),
                            Canvas::DAMAGE_TILE, m.width, m.height, PUT_COST_PIXELS);
  frame.clear_changes();
  if (changed.empty()) return;    // the canvas already shows this picture
  const Canvas& picture = frame;  // the const view: writable pixels would count as a write
  auto* out = reinterpret_cast<std::uint32_t*>(m.rgba.data());
  m.rects.clear();
  for (const IRect& r : changed) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * m.width + r.x;
      to_rgba(picture.pixels() + at, out + at, r.w);
    }
    m.rects.insert(m.rects.end(), {r.x, r.y, r.w, r.h});
  }
  js_present(m.rgba.data(), m.width, m.height, m.rects.data(), int(changed.size()), whole ? 1 : 0,
             picture.pixels());
  m.presented = true;
  m.shown = &frame;
}

bool Window::needs_present() const {
  // The canvas element keeps its pixels through scaling, full screen and a hidden tab (the page
  // scales it by CSS): only the first frame must be sent whatever it holds, and one after the
  // browser dropped the element's pixels.
  return impl_->usable && (!impl_->presented || js_canvas_lost() != 0);
}

void Window::set_fullscreen(bool on) {
  if (impl_->usable) js_set_fullscreen(on ? 1 : 0);
}

bool Window::fullscreen() const {
  return impl_->usable && js_is_fullscreen() != 0;
}

PixelSize Window::drawable_size() const {
  return {impl_->width, impl_->height};
}

IRect Window::picture_area() const {
  return {0, 0, impl_->width, impl_->height};
}

}  // namespace vellicor
