/*
 * Supplies a demo run from two sources: bytes built into the binary, and a folder of stored
 * replays. The folder search ranks files by the score in their names alone, then opens them in
 * that order until one reads, so lower-ranked files are not opened.
 */
#include "app/demo_replay.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "replay/replay_store.h"

namespace vellicor {

extern const unsigned char SHIPPED_DEMO[];
extern const std::size_t SHIPPED_DEMO_SIZE;

std::string_view shipped_demo_bytes() {
  return {reinterpret_cast<const char*>(SHIPPED_DEMO), SHIPPED_DEMO_SIZE};
}

std::optional<Replay> shipped_demo_replay() {
  return decode_replay(shipped_demo_bytes()).replay;
}

std::optional<Replay> best_stored_replay(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  if (dir.empty()) return std::nullopt;
  struct Named {
    std::int64_t score;
    std::string name;
  };
  std::vector<Named> named;
  try {
    std::error_code ec;
    // An error while listing ends the loop instead of throwing, and the names gathered so far are
    // still tried.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (const auto score = score_in_replay_name(name)) named.push_back({*score, std::move(name)});
    }
    // Best first; among equal scores the earliest (the names begin with the date and time).
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
      return a.score != b.score ? a.score > b.score : a.name < b.name;
    });
    for (const Named& n : named) {
      ReplayReadResult r = read_replay_file(dir / n.name);
      // The replay is a member of r, so a plain return would copy it.
      if (r.replay) return std::move(r.replay);
    }
  } catch (...) {
    // Out of memory while listing: the shipped run plays instead.
  }
  return std::nullopt;
}

}  // namespace vellicor
