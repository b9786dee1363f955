// Any bytes as levels.json: what they read as, written and read again, must give the same choice
// and bests, and writing that again the same text. Needs no file: the store's reading and
// writing are its two functions of bytes and text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/level_store.h"
#include "app/profile_store.h"

namespace vellicor {
// The game works this out beside its executable; nothing here reads it.
const std::filesystem::path PROFILE_PATH = "profile.json";
}  // namespace vellicor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellicor;
  Level chosen = Level::normal;
  std::array<LevelBests, LEVEL_COUNT> bests{};
  level_store_from_bytes(std::string_view(reinterpret_cast<const char*>(data), size), chosen,
                         bests);
  const std::string text = level_store_text(chosen, bests);
  Level again = Level::tempest;
  std::array<LevelBests, LEVEL_COUNT> bests_again{};
  level_store_from_bytes(text, again, bests_again);
  if (again != chosen) std::abort();
  for (int i = 1; i < LEVEL_COUNT; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (bests[k].high_score != bests_again[k].high_score ||
        bests[k].story_best != bests_again[k].story_best) {
      std::abort();
    }
  }
  if (level_store_text(again, bests_again) != text) std::abort();
  return 0;
}
