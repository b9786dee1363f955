#include "support/sdl_events.h"

#include <SDL.h>

namespace vellicor::testing {

namespace {

// Window ids count up from 1 in a process and are never reused.
SDL_Window* newest_window() {
  for (Uint32 id = 64; id > 0; --id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

}  // namespace

bool push_sdl_key_down(KeyCode key, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = static_cast<SDL_Keycode>(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key));
  return SDL_PushEvent(&e) == 1;
}

bool push_sdl_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return SDL_PushEvent(&e) == 1;
}

std::optional<Rgb> framebuffer_pixel(int x, int y) {
  SDL_Window* window = newest_window();
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
    return std::nullopt;
  }
  const int bpp = surface->format->BytesPerPixel;
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + x * bpp, static_cast<size_t>(bpp));  // little-endian machines
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return Rgb{r, g, b};
}

std::optional<bool> window_resizable() {
  SDL_Window* window = newest_window();
  if (window == nullptr) return std::nullopt;
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0;
}

}  // namespace vellicor::testing
