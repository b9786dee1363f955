// Any bytes as settings.json: what they read as, written and read again, must give the same
// settings, and writing that again the same text. Needs no file: the store's reading and writing
// are its two functions of bytes and text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellicor;
  const Settings read =
      settings_from_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.window_scale < 1) std::abort();
  const std::string text = settings_text(read);
  const Settings again = settings_from_bytes(text);
  if (again.window_scale != read.window_scale || again.fullscreen != read.fullscreen ||
      again.help_seen != read.help_seen || again.quick_retry != read.quick_retry ||
      again.focus_marker != read.focus_marker) {
    std::abort();
  }
  if (settings_text(again) != text) std::abort();
  return 0;
}
