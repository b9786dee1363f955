#include "replay/replay_store.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

namespace vellicor {

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Kept {
  std::string name;
  std::int64_t score;
};

}  // namespace

std::string replay_file_name(std::time_t when, std::int64_t score) {
  std::tm local{};
  // A time that cannot be converted gives the stamp 19000100-000000, which still parses and sorts
  // as very old.
  if (::localtime_r(&when, &local) == nullptr) local = std::tm{};
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  char digits[32];
  // A negative score is written as 0, because a minus sign would make score_in_replay_name refuse
  // the name.
  std::snprintf(digits, sizeof digits, "%08lld",
                static_cast<long long>(std::max<std::int64_t>(0, score)));
  return std::string(stamp) + "-" + digits + REPLAY_EXTENSION;
}

std::optional<std::int64_t> score_in_replay_name(std::string_view name) {
  const std::string_view ext = REPLAY_EXTENSION;
  if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext)
    return std::nullopt;
  name.remove_suffix(ext.size());
  // YYYYMMDD-HHMMSS-SCORE, then perhaps -N for a name that was taken.
  if (name.size() < 16 + 8 || name[8] != '-' || name[15] != '-') return std::nullopt;
  if (!all_digits(name.substr(0, 8)) || !all_digits(name.substr(9, 6))) return std::nullopt;
  // The score starts after 8 + 1 + 6 + 1 characters. For 20261218-174502-00023703-2.vrep the rest
  // is 00023703-2, and the score 23703.
  std::string_view rest = name.substr(16);
  const std::size_t dash = rest.find('-');
  if (dash != std::string_view::npos) {
    if (!all_digits(rest.substr(dash + 1))) return std::nullopt;
    rest = rest.substr(0, dash);
  }
  // At most 18 digits keeps the value below 10^18, so the sum below cannot overflow.
  if (rest.size() < 8 || rest.size() > 18 || !all_digits(rest)) return std::nullopt;
  std::int64_t score = 0;
  for (const char c : rest) score = score * 10 + (c - '0');
  return score;
}

std::optional<std::filesystem::path> store_replay(const std::filesystem::path& dir,
                                                  const Replay& replay, std::time_t when,
                                                  Durability durability) {
  namespace fs = std::filesystem;
  try {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec && !fs::is_directory(dir, ec)) return std::nullopt;
    const std::string bytes = encode_replay(replay);
    const std::string name = replay_file_name(when, replay.score);
    const std::string stem =
        name.substr(0, name.size() - std::string_view(REPLAY_EXTENSION).size());
    fs::path target = dir / name;
    // A failed query counts as a taken name, so a file that may exist is not written over. After
    // the plain name, -2 to -99 are tried.
    for (int n = 2; fs::exists(target, ec) || ec; ++n) {
      if (n > 99) return std::nullopt;  // a hundred runs ended in one second: something is wrong
      target = dir / (stem + "-" + std::to_string(n) + REPLAY_EXTENSION);
    }
    const bool written = write_file_atomically(target, bytes, durability);
    prune_replays(dir);
    if (!written) return std::nullopt;
    return target;
  } catch (...) {
    return std::nullopt;
  }
}

void prune_replays(const std::filesystem::path& dir, std::size_t keep) {
  namespace fs = std::filesystem;
  try {
    remove_stale_temps(
        dir, [](std::string_view base) { return score_in_replay_name(base).has_value(); });
    std::vector<Kept> replays;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (const auto score = score_in_replay_name(name)) {
        std::error_code tec;
        if (it->is_regular_file(tec)) replays.push_back({std::move(name), *score});
      }
    }
    if (replays.size() <= keep) return;
    // Newest first: the names begin with the date and time, so they sort by it.
    std::sort(replays.begin(), replays.end(),
              [](const Kept& a, const Kept& b) { return a.name > b.name; });
    // The best score of a story run; among equal ones the earliest, which set the record first.
    // A practice run (format 3) is never that one. Only the first bytes of a file are read, and
    // only until the best story run is found: mostly the first file looked at.
    std::vector<std::size_t> by_score(replays.size());
    for (std::size_t i = 0; i < by_score.size(); ++i) by_score[i] = i;
    std::sort(by_score.begin(), by_score.end(), [&](std::size_t a, std::size_t b) {
      const Kept& x = replays[a];
      const Kept& y = replays[b];
      return x.score != y.score ? x.score > y.score : x.name < y.name;
    });
    std::size_t best = replays.size();  // none: every file is a practice run
    for (const std::size_t i : by_score) {
      if (replay_file_format(dir / replays[i].name) != REPLAY_FORMAT_PRACTICE) {
        best = i;
        break;
      }
    }
    for (std::size_t i = keep; i < replays.size(); ++i) {
      if (i == best) continue;
      std::error_code rec;
      fs::remove(dir / replays[i].name, rec);
    }
  } catch (...) {
    // Out of memory while listing: nothing more is removed.
  }
}

}  // namespace vellicor
