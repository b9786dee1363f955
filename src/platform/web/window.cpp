// The page's picture: a <canvas id="screen"> of the picture's own size, filled each frame with
// putImageData. The page's stylesheet scales it to the window (web/index.html); the game never
// sees the page's size.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace vellicor {

namespace {

bool g_started = false;

// JavaScript inside, which clang-format would break:
// clang-format off
// Whether a page is there at all: node runs the same program for --verify, with no document.
EM_JS(int, js_has_page, (), { return typeof document != 'undefined' ? 1 : 0; });

// The canvas at the picture's size, with a 2D context kept for every present. 0 when the page
// has no canvas with that id or no 2D context.
EM_JS(int, js_open_canvas, (int width, int height), {
  const canvas = document.getElementById('screen');
  if (!canvas) return 0;
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', {alpha : false});
  if (!context) return 0;
  Module['vellicorScreen'] = {canvas : canvas, context : context, image : null};
  return 1;
});

// Copies the RGBA bytes at `rgba` into the canvas. The ImageData is made once and refilled:
// wrapping the wasm memory directly would break whenever the memory grows.
EM_JS(void, js_present, (const std::uint8_t* rgba, int width, int height), {
  const screen = Module['vellicorScreen'];
  if (!screen) return;
  if (!screen.image || screen.image.width != width || screen.image.height != height) {
    screen.image = screen.context.createImageData(width, height);
  }
  screen.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  screen.context.putImageData(screen.image, 0, 0);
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
  std::vector<std::uint8_t> rgba;  // the frame last presented, as the canvas takes it
  bool presented = false;          // a frame has reached the canvas element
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
  if (!impl_->usable || frame.width() != impl_->width || frame.height() != impl_->height) return;
  // ARGB words (0xAARRGGBB, little-endian bytes B G R A) to the canvas's R G B A bytes, opaque.
  const std::uint32_t* src = frame.pixels();
  const std::size_t n = static_cast<std::size_t>(impl_->width) * impl_->height;
  auto* out = reinterpret_cast<std::uint32_t*>(impl_->rgba.data());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = src[i];
    out[i] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
  }
  js_present(impl_->rgba.data(), impl_->width, impl_->height);
  impl_->presented = true;
}

bool Window::needs_present() const {
  // The canvas element keeps its pixels through scaling, full screen and a hidden tab (the page
  // scales it by CSS): only the first frame must be sent whatever it holds.
  return impl_->usable && !impl_->presented;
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
