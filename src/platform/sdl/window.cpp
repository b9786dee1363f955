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

#include "draw/present_rects.h"
#include "platform/audio.h"
#include "platform/sdl/window_filter.h"

namespace vellicor {

namespace {

// The SDL window's data slot that leads from an event's window back to ours.
constexpr const char* WINDOW_DATA = "vellicor.window";
// The longest wait for a window manager to say how large its frame is, in milliseconds (openbox
// takes under 10).
constexpr int FRAME_WAIT_MS = 200;

bool canvas_layout(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

SDL_Rect to_sdl(IRect r) {
  return {r.x, r.y, r.w, r.h};
}

// Who makes the window cover the display. SDL's desktop full screen on X11 only asks the window
// manager (_NET_WM_STATE); with none running (Xvfb, a bare X server, some kiosks) nothing
// happens, yet SDL then believes the window covers the display and hands out a framebuffer of
// the display's size for a window that kept its own: there the window does it itself. A window
// manager also puts the window back afterwards, where it was; every other system takes full
// screen through SDL.
enum class FullScreenBy { system, window_manager, window_itself };

FullScreenBy who_takes_full_screen(SDL_Window* window) {
#if defined(VELLICOR_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return FullScreenBy::system;
  }
  Display* display = info.info.x11.display;
  // An EWMH window manager names its check window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return FullScreenBy::window_itself;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                     XA_WINDOW, &type, &format, &count, &after, &data);
  const bool present = got == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return present ? FullScreenBy::window_manager : FullScreenBy::window_itself;
#else
  (void)window;
  return FullScreenBy::system;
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
  PixelSize windowed;  // the window's own size, to return to from full screen
  // Where the window's client area was (window coordinates) when it last went full screen, as
  // the system reported it: wherever the player or the window manager had put it.
  SDL_Point restore{};
  bool fullscreen = false;
  FullScreenBy full_screen_by = FullScreenBy::system;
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
  void remember_place();
  void fit_frame(PixelSize picture, IRect usable, bool centred);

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
  // False when the frame did not reach the screen (then the next present sends everything).
  bool present_framebuffer(Canvas& frame);
  bool present_renderer(Canvas& frame);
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

// Notes where the window is before it covers the display. Only a window that reads as our
// ordinary one is noted: one still on its way back from the last full screen (the system may
// lag behind a quick round trip) keeps the place noted before, which is still the true one.
void Window::Impl::remember_place() {
  PixelSize now;
  SDL_GetWindowSize(window, &now.w, &now.h);
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 || !(now == windowed)) return;
  SDL_GetWindowPosition(window, &restore.x, &restore.y);
}

void Window::Impl::set_fullscreen(bool on) {
  if (window == nullptr || on == fullscreen) return;
  if (on) remember_place();
  const bool by_sdl = full_screen_by != FullScreenBy::window_itself;
  if (by_sdl && SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  if (on && !by_sdl) {
    // Nobody would act on the request: the window covers the display by itself (there are no
    // decorations to hide without a window manager).
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &b) != 0) return;
    SDL_SetWindowPosition(window, b.x, b.y);
    SDL_SetWindowSize(window, b.w, b.h);
    SDL_RaiseWindow(window);
  } else if (!on && full_screen_by != FullScreenBy::window_manager) {
    // The window's own size and place again, where the system reported it before (never a
    // centre worked out again). A window manager restores its frame itself and must be left to
    // it: a move asked for now lands by the frame SDL knew last, the full screen's none, while
    // the manager puts its title bar back (each quick round trip crept 20 rows).
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, restore.x, restore.y);
  }
  fullscreen = on;
  surface_stale = true;
  whole = true;
}

// The size of a window manager's frame is known only once it has framed the window; until now
// the window was fitted by its client area, and the title bar and edges can hang off a small
// display (21 rows of the designed window on a 1280 x 720 display under openbox). The whole
// frame goes on the usable area: the window shrinks where the frame does not fit (a --scale
// window keeps the size asked for), and moves where it would hang off an edge.
void Window::Impl::fit_frame(PixelSize picture, IRect usable, bool centred) {
  int top = 0, left = 0, bottom = 0, right = 0;
  const auto framed = [&] {
    return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
           (top > 0 || left > 0 || bottom > 0 || right > 0);
  };
  // On X11 the manager names its frame's size in a property that SDL reads from the event
  // stream, a few milliseconds after the window is mapped. Waited for here, before the first
  // frame, and only while a window manager runs (a frameless one never names a size: bounded).
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;  // unknown
  const bool manager = full_screen_by == FullScreenBy::window_manager;
  for (int waited = 0; manager && !framed() && waited < FRAME_WAIT_MS; waited += 5) {
    SDL_PumpEvents();  // the events stay queued for the event pump
    SDL_Delay(5);
  }
  if (!framed()) return;  // no frame
  const PixelSize borders{left + right, top + bottom};
  const auto frame_of = [&](PixelSize client) {
    return PixelSize{client.w + borders.w, client.h + borders.h};
  };
  const auto inside = [&](IRect r) {
    return r.x >= usable.x && r.y >= usable.y && r.right() <= usable.right() &&
           r.bottom() <= usable.bottom();
  };
  PixelSize frame = frame_of(windowed);
  if (centred && frame.w <= usable.w && frame.h <= usable.h) {
    // Centred by its client area: managers differ in whether the frame goes around the place
    // asked for or starts there. Where either way all of it is on the display, it stays.
    const IRect asked = place_window(windowed, usable);
    if (inside({asked.x - left, asked.y - top, frame.w, frame.h}) &&
        inside({asked.x, asked.y, frame.w, frame.h})) {
      return;
    }
  }
  if (frame.w > usable.w || frame.h > usable.h) {
    const PixelSize room{std::max(1, usable.w - borders.w), std::max(1, usable.h - borders.h)};
    const PixelSize fitted = window_size(picture, room, options.scale);
    if (fitted.w > 0 && fitted.h > 0) windowed = fitted;
    frame = frame_of(windowed);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
  }
  // SDL places the client area and asks the manager for the frame around it.
  const IRect at = place_window(frame, usable);
  SDL_SetWindowPosition(window, at.x + left, at.y + top);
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

bool Window::Impl::present_framebuffer(Canvas& frame) {
  const PixelSize fs{frame.width(), frame.height()};
  if (fs.w <= 0 || fs.h <= 0) return true;  // nothing to show
  if (!refresh_surface()) return false;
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
    if (changed.empty()) return true;  // the screen already shows this picture
  }
  const bool everything = whole || (changed.size() == 1 && changed[0] == all);

  if (!shared) {
    if (!canvas_layout(surface) && staging_surface == nullptr) return false;  // no converter
    const Canvas& picture = frame;  // the const view: writable pixels would count as a write
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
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
  const int sent = everything
                       ? SDL_UpdateWindowSurface(window)
                       : SDL_UpdateWindowSurfaceRects(window, update.data(), int(update.size()));
  if (sent != 0) {
    // Most often the framebuffer went stale between the two calls (the window changed size):
    // the next frame asks for a new one.
    surface_stale = true;
    return false;
  }
  whole = false;
  return true;
}

bool Window::Impl::present_renderer(Canvas& frame) {
  const PixelSize fs{frame.width(), frame.height()};
  if (fs.w <= 0 || fs.h <= 0) return true;
  if (texture == nullptr || !(texture_size == fs)) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                fs.w, fs.h);
    texture_size = fs;
    whole = true;
    if (texture == nullptr) return false;
  }
  PixelSize out;
  if (SDL_GetRendererOutputSize(renderer, &out.w, &out.h) != 0) return false;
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
    if (changed.empty()) return true;
  }
  for (const IRect r : changed) {
    const SDL_Rect sr = to_sdl(r);
    if (SDL_UpdateTexture(texture, &sr,
                          picture.pixels() + static_cast<std::ptrdiff_t>(r.y) * fs.w + r.x,
                          fs.w * 4) != 0) {
      return false;
    }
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
  return true;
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
  const bool centred = !known || m.windowed == picture;
  const IRect place = known ? place_window(m.windowed, usable) : IRect{};
  // Not resizable; full screen only on request. ALLOW_HIGHDPI: where the system has more pixels
  // than window coordinates (Wayland, macOS), the drawable is the real pixels. A window that
  // starts full screen is made hidden, switched, then shown: no flash of the ordinary window.
  const Uint32 flags =
      SDL_WINDOW_ALLOW_HIGHDPI | (options.fullscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  const int x = centred ? int(SDL_WINDOWPOS_CENTERED) : place.x;
  const int y = centred ? int(SDL_WINDOWPOS_CENTERED) : place.y;
  m.window = SDL_CreateWindow(caption.c_str(), x, y, m.windowed.w, m.windowed.h, flags);
  if (m.window == nullptr) return;
  SDL_SetWindowData(m.window, WINDOW_DATA, &m);
  m.full_screen_by = who_takes_full_screen(m.window);
  // A shown window is mapped by now, and a window manager has framed it.
  if (known && !options.fullscreen) m.fit_frame(picture, usable, centred);
  SDL_GetWindowPosition(m.window, &m.restore.x, &m.restore.y);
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
  const bool shown =
      m.renderer != nullptr ? m.present_renderer(frame) : m.present_framebuffer(frame);
  // The marks are this frame's changes only: a frame that did not reach the screen leaves the
  // screen behind by an unknown amount, and the next present sends everything.
  if (!shown) m.whole = true;
  frame.clear_changes();
}

bool Window::needs_present() const {
  const Impl& m = *impl_;
  return m.window != nullptr && (m.whole || m.surface_stale);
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
