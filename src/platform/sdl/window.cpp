#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#if defined(VELLICOR_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/audio.h"
#include "draw/present_rects.h"
#include "platform/sdl/window_filter.h"

namespace vellicor {

namespace {

// The SDL window's data slot that leads from an event's window back to ours.
constexpr const char* WINDOW_DATA = "vellicor.window";

bool canvas_layout(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

SDL_Rect to_sdl(IRect r) {
  return {r.x, r.y, r.w, r.h};
}

// Whether a window manager will act on a full-screen request for this window. SDL's desktop
// full screen on X11 only asks the window manager (_NET_WM_STATE); with none running (Xvfb, a
// bare X server, some kiosks) nothing happens, yet SDL then believes the window covers the
// display and hands out a framebuffer of the display's size for a window that kept its own.
// Every other system takes full screen itself.
bool manager_takes_fullscreen(SDL_Window* window) {
#if defined(VELLICOR_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  // An EWMH window manager names its check window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                     XA_WINDOW, &type, &format, &count, &after, &data);
  const bool present = got == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return present;
#else
  (void)window;
  return true;
#endif
}

}  // namespace

namespace platform {

bool init() {
  // The canvas is drawn on the CPU: presenting through the native window framebuffer avoids the
  // texture upload and the render threads of SDL's accelerated window surface (under Xvfb with
  // software GL that path costs ~6 ms wall and ~19 ms CPU per frame, this one under 1 ms).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  // No sound card is not a reason to stop: the sound bank stays silent instead.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  // Text is optional too: fonts that cannot be opened are unusable and draw nothing.
  TTF_Init();
  return true;
}

namespace {

// SDL's drivers that open windows nobody sees (their "display" is a made-up 1024 x 768).
bool driver_shows_nothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || SDL_strcasecmp(driver, "offscreen") == 0 ||
         SDL_strcasecmp(driver, "dummy") == 0;
}

}  // namespace

bool no_display() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && asked[0] != '\0') return false;  // the user's choice, tests' dummy
  return driver_shows_nothing();
}

void shutdown() {
  // Every Sound has gone with the application by now; the mixer may close.
  audio::close();
  if (TTF_WasInit() > 0) TTF_Quit();
  SDL_Quit();
}

IRect usable_display_area() {
  if (driver_shows_nothing()) return {};  // no real display to fit: windows keep their size
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
  if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
  return {};
}

}  // namespace platform

struct Window::Impl {
  SDL_Window* window = nullptr;
  WindowOptions options;
  PixelSize windowed;   // the window's own size, to return to from full screen
  IRect place{};        // and its place (used when `centred` is false)
  bool centred = true;  // placed by SDL in the middle of the display
  bool fullscreen = false;
  bool managed = true;        // a window manager acts on full-screen requests
  bool return_taken = false;  // Alt+Return went down: its release is ours too

  // The framebuffer path.
  Canvas* sharer = nullptr;        // the canvas that asked to draw straight into the framebuffer
  bool sharing = false;            // and does so now
  SDL_Surface* surface = nullptr;  // the framebuffer as of the last present (SDL owns it)
  PixelSize surface_size;
  PixelSize window_pixels;    // the window's size in pixels when that framebuffer was made
  bool surface_stale = true;  // the window's size changed: a new framebuffer is due
  PixelSize frame_size;       // the picture the layout below was made for
  IRect area{};               // the picture's rectangle in the drawable
  PictureScaler scaler;
  // The scaled picture for a framebuffer of another layout (16-bit, BGR, padded): made here in
  // the canvas's layout, converted by SDL on the way in.
  std::vector<std::uint32_t> staging;
  SDL_Surface* staging_surface = nullptr;
  bool whole = true;             // the next present sends everything, bars included
  std::vector<SDL_Rect> update;  // scratch: the rectangles of one present

  // The renderer path.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  PixelSize texture_size;

  ~Impl() {
    if (staging_surface != nullptr) SDL_FreeSurface(staging_surface);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  }

  bool take(const SDL_Event& e);
  void set_fullscreen(bool on);

  // The canvas leaves the framebuffer (its memory is about to go) with its picture.
  void unshare() {
    if (!sharing) return;
    Canvas keep = *sharer;
    sharer->redirect(nullptr);
    *sharer = keep;  // same size: copied into the canvas's own memory
    sharing = false;
  }
  void try_share();
  bool refresh_surface();
  void relayout(PixelSize frame);
  void present_framebuffer(Canvas& frame);
  void present_renderer(Canvas& frame);
  void scale_into_surface(const Canvas& frame, IRect dst);
};

bool Window::Impl::take(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT) {
    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) whole = true;  // the display lost our pixels
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surface_stale = true;
    return false;
  }
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Keysym& key = e.key.keysym;
  if (key.sym == SDLK_F11) {
    if (down && e.key.repeat == 0) set_fullscreen(!fullscreen);
    return true;
  }
  if (key.sym != SDLK_RETURN) return false;
  if (down && e.key.repeat == 0 && (key.mod & KMOD_ALT) != 0 &&
      (key.mod & (KMOD_CTRL | KMOD_GUI | KMOD_SHIFT)) == 0) {
    return_taken = true;
    set_fullscreen(!fullscreen);
    return true;
  }
  if (return_taken) {
    // The repeats and the release of the Return that switched; a fresh press is the game's.
    if (!down) return_taken = false;
    return !down || e.key.repeat != 0;
  }
  return false;
}

void Window::Impl::set_fullscreen(bool on) {
  if (window == nullptr || on == fullscreen) return;
  if (managed && SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  if (on && !managed) {
    // Nobody would act on the request: the window covers the display by itself (there are no
    // decorations to hide without a window manager).
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &b) != 0) return;
    SDL_SetWindowPosition(window, b.x, b.y);
    SDL_SetWindowSize(window, b.w, b.h);
    SDL_RaiseWindow(window);
  } else if (!on) {
    // The window's own size and place again. A window manager restores them itself (these are
    // the values it restores); without one, and on some drivers, nothing else would.
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    if (centred) {
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
      SDL_SetWindowPosition(window, place.x, place.y);
    }
  }
  fullscreen = on;
  surface_stale = true;
  whole = true;
}

bool Window::Impl::refresh_surface() {
  PixelSize px;
  SDL_GetWindowSizeInPixels(window, &px.w, &px.h);
  if (surface != nullptr && !surface_stale && px == window_pixels) return true;
  // SDL frees the old framebuffer when it makes the new one: a canvas drawing there leaves
  // first, taking this frame's picture with it.
  unshare();
  surface_stale = false;
  whole = true;
  frame_size = {};  // a new layout is due
  surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    surface_size = {};
    return false;
  }
  // Laid out by the framebuffer's own size, whatever the window's: SDL may keep a framebuffer
  // it still thinks valid.
  surface_size = {surface->w, surface->h};
  window_pixels = px;
  return true;
}

void Window::Impl::relayout(PixelSize frame) {
  frame_size = frame;
  area = picture_rect(frame, surface_size);
  scaler = PictureScaler(frame.w, frame.h, area.w, area.h, options.filter);
  if (staging_surface != nullptr) SDL_FreeSurface(staging_surface);
  staging_surface = nullptr;
  staging.clear();
  if (!canvas_layout(surface) && area.w > 0 && area.h > 0) {
    staging.assign(static_cast<std::size_t>(area.w) * area.h, 0);
    staging_surface = SDL_CreateRGBSurfaceWithFormatFrom(staging.data(), area.w, area.h, 32,
                                                         area.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (staging_surface != nullptr) SDL_SetSurfaceBlendMode(staging_surface, SDL_BLENDMODE_NONE);
  }
  whole = true;
}

void Window::Impl::try_share() {
  if (sharer == nullptr || sharing || surface == nullptr || renderer != nullptr) return;
  Canvas& c = *sharer;
  const bool one_to_one = surface->w == c.width() && surface->h == c.height();
  if (!one_to_one || !canvas_layout(surface) || SDL_MUSTLOCK(surface) ||
      surface->pitch != c.width() * 4) {
    return;
  }
  Canvas keep = c;
  c.redirect(static_cast<std::uint32_t*>(surface->pixels));
  c = keep;  // same size: the picture is copied to where the canvas now draws
  sharing = true;
}

void Window::Impl::scale_into_surface(const Canvas& frame, IRect dst) {
  if (dst.w <= 0 || dst.h <= 0) return;
  if (staging_surface != nullptr) {
    scaler.scale(frame.pixels(), frame.width(), staging.data(), area.w, dst);
    SDL_Rect from = to_sdl(dst);
    SDL_Rect to{area.x + dst.x, area.y + dst.y, dst.w, dst.h};
    SDL_BlitSurface(staging_surface, &from, surface, &to);
    return;
  }
  auto* base = static_cast<std::uint32_t*>(surface->pixels);
  const int stride = surface->pitch / 4;
  scaler.scale(frame.pixels(), frame.width(),
               base + static_cast<std::ptrdiff_t>(area.y) * stride + area.x, stride, dst);
}

void Window::Impl::present_framebuffer(Canvas& frame) {
  const PixelSize fs{frame.width(), frame.height()};
  if (fs.w <= 0 || fs.h <= 0) return;
  if (!refresh_surface()) return;
  if (!(fs == frame_size)) relayout(fs);
  if (&frame == sharer) try_share();
  const bool shared = sharing && &frame == sharer;

  // What changed, in the frame's pixels: all of it, some rectangles, or nothing.
  const IRect all{0, 0, fs.w, fs.h};
  std::vector<IRect> changed;
  if (whole) {
    changed.push_back(all);
  } else {
    // A request costs the same screen pixels whatever the scale: fewer picture pixels where
    // each becomes several.
    const double screen_per_picture = double(area.w) * area.h / (double(fs.w) * fs.h);
    changed = changed_rects(frame.change_marks(), frame.damage_cols(), frame.damage_rows(),
                            Canvas::DAMAGE_TILE, fs.w, fs.h,
                            PresentRects::REQUEST_COST_PIXELS / std::max(screen_per_picture, 0.01));
    if (changed.empty()) return;  // the screen already shows this picture
  }
  const bool everything = whole || (changed.size() == 1 && changed[0] == all);

  if (!shared) {
    if (!canvas_layout(surface) && staging_surface == nullptr) return;  // nothing to convert with
    const Canvas& picture = frame;  // the const view: writable pixels would count as a write
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const bool bars =
        area.x > 0 || area.y > 0 || area.w < surface_size.w || area.h < surface_size.h;
    if (whole && bars) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    update.clear();
    for (const IRect r : changed) {
      const IRect dst = everything ? IRect{0, 0, area.w, area.h} : scaler.affected(r);
      scale_into_surface(picture, dst);
      update.push_back({area.x + dst.x, area.y + dst.y, dst.w, dst.h});
      if (everything) break;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else if (!everything) {
    update.clear();
    for (const IRect r : changed) update.push_back(to_sdl(r));
  }
  // A failure here means the surface went stale between the two calls; the next frame asks for
  // a new one.
  if (everything) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, update.data(), static_cast<int>(update.size()));
  }
  whole = false;
}

void Window::Impl::present_renderer(Canvas& frame) {
  const PixelSize fs{frame.width(), frame.height()};
  if (fs.w <= 0 || fs.h <= 0) return;
  if (texture == nullptr || !(texture_size == fs)) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                fs.w, fs.h);
    texture_size = fs;
    whole = true;
    if (texture == nullptr) return;
  }
  PixelSize out;
  if (SDL_GetRendererOutputSize(renderer, &out.w, &out.h) != 0) return;
  if (!(out == surface_size)) whole = true;
  surface_size = out;
  area = picture_rect(fs, out);
  const Canvas& picture = frame;
  const IRect all{0, 0, fs.w, fs.h};
  std::vector<IRect> changed;
  if (whole) {
    changed.push_back(all);
  } else {
    changed = changed_rects(frame.change_marks(), frame.damage_cols(), frame.damage_rows(),
                            Canvas::DAMAGE_TILE, fs.w, fs.h);
    if (changed.empty()) return;
  }
  for (const IRect r : changed) {
    const SDL_Rect sr = to_sdl(r);
    SDL_UpdateTexture(texture, &sr,
                      picture.pixels() + static_cast<std::ptrdiff_t>(r.y) * fs.w + r.x, fs.w * 4);
  }
  // Whole-number scales stay sharp blocks; any other is filtered by the GPU.
  const bool blocks = area.w % fs.w == 0 && area.h % fs.h == 0 && area.w / fs.w == area.h / fs.h;
  SDL_SetTextureScaleMode(texture, blocks ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect dst = to_sdl(area);
  SDL_RenderCopy(renderer, texture, nullptr, &dst);
  SDL_RenderPresent(renderer);
  whole = false;
}

namespace platform {

bool window_takes(const SDL_Event& event) {
  Uint32 id = 0;
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    id = event.key.windowID;
  } else if (event.type == SDL_WINDOWEVENT) {
    id = event.window.windowID;
  } else {
    return false;
  }
  SDL_Window* window = SDL_GetWindowFromID(id);
  if (window == nullptr) window = SDL_GetKeyboardFocus();  // keys that name no window
  if (window == nullptr) return false;
  auto* impl = static_cast<Window::Impl*>(SDL_GetWindowData(window, WINDOW_DATA));
  return impl != nullptr && impl->take(event);
}

}  // namespace platform

Window::Window(int width, int height, const std::string& caption)
    : Window(width, height, caption, WindowOptions{}) {}

Window::Window(int picture_width, int picture_height, const std::string& caption,
               const WindowOptions& options)
    : impl_(new Impl) {
  Impl& m = *impl_;
  m.options = options;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const PixelSize picture{picture_width, picture_height};
  const IRect usable = platform::usable_display_area();
  // With no display to fit (none known, or one nothing shows) the window is the picture at
  // its scale.
  const bool known = usable.w > 0 && usable.h > 0;
  const PixelSize room = known ? PixelSize{usable.w, usable.h} : PixelSize{1 << 30, 1 << 30};
  m.windowed = window_size(picture, room, options.scale);
  if (m.windowed.w <= 0 || m.windowed.h <= 0) m.windowed = picture;
  // The designed window, where it fits, is placed by SDL as it always was; any other goes where
  // the whole of it is on the usable area.
  m.centred = !known || m.windowed == picture;
  if (known) m.place = place_window(m.windowed, usable);
  // Not resizable; full screen only on request. ALLOW_HIGHDPI: where the system has more pixels
  // than window coordinates (Wayland, macOS), the drawable is the real pixels. A window that
  // starts full screen is made hidden, switched, then shown: no flash of the ordinary window.
  const Uint32 flags =
      SDL_WINDOW_ALLOW_HIGHDPI | (options.fullscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  const int x = m.centred ? int(SDL_WINDOWPOS_CENTERED) : m.place.x;
  const int y = m.centred ? int(SDL_WINDOWPOS_CENTERED) : m.place.y;
  m.window = SDL_CreateWindow(caption.c_str(), x, y, m.windowed.w, m.windowed.h, flags);
  if (m.window == nullptr) return;
  SDL_SetWindowData(m.window, WINDOW_DATA, &m);
  m.managed = manager_takes_fullscreen(m.window);
  if (options.fullscreen) {
    m.set_fullscreen(true);
    SDL_ShowWindow(m.window);
  }

  PixelSize points, pixels;
  SDL_GetWindowSize(m.window, &points.w, &points.h);
  SDL_GetWindowSizeInPixels(m.window, &pixels.w, &pixels.h);
  const bool hidpi = pixels.w > points.w || pixels.h > points.h;
  // SDL's window framebuffer is sized in window coordinates on some HiDPI systems, which the
  // compositor then blurs: there the picture goes through the renderer, filling the drawable.
  if (options.path == WindowOptions::Path::renderer ||
      (options.path == WindowOptions::Path::automatic && hidpi)) {
    m.renderer = SDL_CreateRenderer(m.window, -1, 0);
  }
}

Window::~Window() {
  // A canvas sharing the framebuffer is not touched here: it may be gone already (main destroys
  // it first), and it must not be drawn on once the window is.
  if (impl_->window == nullptr) return;
  SDL_SetWindowData(impl_->window, WINDOW_DATA, nullptr);
  if (impl_->texture != nullptr) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  impl_->texture = nullptr;
  impl_->renderer = nullptr;
  if (impl_->staging_surface != nullptr) SDL_FreeSurface(impl_->staging_surface);
  impl_->staging_surface = nullptr;
  SDL_DestroyWindow(impl_->window);
}

void Window::share_framebuffer(Canvas& screen) {
  Impl& m = *impl_;
  if (m.window == nullptr || m.renderer != nullptr) return;
  if (m.sharer != &screen) {
    m.unshare();  // another canvas was in the framebuffer: it goes back to its own memory
    m.sharer = &screen;
  }
  if (!m.refresh_surface()) return;
  m.try_share();
}

bool Window::usable() const {
  return impl_->window != nullptr;
}

void Window::set_caption(const std::string& caption) {
  if (impl_->window != nullptr) SDL_SetWindowTitle(impl_->window, caption.c_str());
}

void Window::present(Canvas& frame) {
  Impl& m = *impl_;
  if (m.window == nullptr) return;
  // From its first present on, the frame marks what each frame changes; until then nothing is
  // known, and tracking starts with every tile marked.
  if (frame.change_marks() == nullptr) {
    frame.track_changes();
    m.whole = true;
  }
  if (m.renderer != nullptr) {
    m.present_renderer(frame);
  } else {
    m.present_framebuffer(frame);
  }
  frame.clear_changes();
}

void Window::set_fullscreen(bool on) {
  impl_->set_fullscreen(on);
}

bool Window::fullscreen() const {
  return impl_->fullscreen;
}

PixelSize Window::drawable_size() const {
  return impl_->surface_size;
}

IRect Window::picture_area() const {
  return impl_->area;
}

}  // namespace vellicor
