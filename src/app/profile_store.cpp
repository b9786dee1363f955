#include "app/profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "app/runtime_paths.h"

namespace vellicor {

namespace {

struct DefaultBinding {
  const char* action;
  std::vector<const char*> names;
};

// The eight actions with their default key names, in the order of the record and the file.
const std::vector<DefaultBinding>& default_bindings() {
  static const std::vector<DefaultBinding> table = {
      {"up", {"w", "up"}},
      {"down", {"s", "down"}},
      {"left", {"a", "left"}},
      {"right", {"d", "right"}},
      {"shoot", {"j"}},
      {"parry", {"k"}},
      {"dash", {"left shift", "right shift"}},
      {"focus", {"l"}},
  };
  return table;
}

const DefaultBinding* default_binding(const std::string& action) {
  for (const DefaultBinding& b : default_bindings()) {
    if (action == b.action) return &b;
  }
  return nullptr;
}

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // U+D800..U+DFFF are not characters
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i < static_cast<std::size_t>(len)) return false;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (int k = 2; k < len; ++k) {
      const auto ck = static_cast<unsigned char>(s[i + k]);
      if (ck < 0x80 || ck > 0xBF) return false;
    }
    i += static_cast<std::size_t>(len);
  }
  return true;
}

// Deepest nesting of objects and lists, counted outside strings. Exact for valid JSON; for
// anything else the parser rejects the text anyway. Stops counting past `limit`.
bool nesting_within(std::string_view s, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : s) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::vector<KeyCode> resolve_names(const ProfileRecord& list) {
  std::vector<KeyCode> codes;
  // A list that is not a list resolves like an empty one; within a list, elements that are not
  // strings are skipped like rejected names.
  if (!list.is_array()) return codes;
  for (const ProfileRecord& name : list) {
    if (!name.is_string()) continue;
    const std::string& s = name.get_ref<const std::string&>();
    // The platform lookup takes a C string: "j\u0000x" would otherwise pass as "j".
    if (s.find('\0') != std::string::npos) continue;
    if (const auto code = key_from_name(s)) codes.push_back(*code);
  }
  return codes;
}

std::vector<KeyCode> default_codes(const std::string& action) {
  std::vector<KeyCode> codes;
  if (const DefaultBinding* b = default_binding(action)) {
    for (const char* name : b->names) {
      if (const auto code = key_from_name(name)) codes.push_back(*code);
    }
  }
  return codes;
}

}  // namespace

// Following a link to /dev/zero would rename a file over the device: such a link is replaced.
std::filesystem::path write_target(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on links in a chain
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) return errno == ENOENT ? at : path;
    if (S_ISREG(st.st_mode)) return at;
    if (!S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) return path;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return path;
}

bool write_beside_profile(const std::filesystem::path& target, const std::filesystem::path& path,
                          std::string_view bytes, Durability durability) {
  int no_temp = 0;
  if (write_file_atomically(target, bytes, durability, &no_temp)) return true;
  return no_temp == ENOENT && target == path && make_directories(path.parent_path()) &&
         write_file_atomically(target, bytes, durability);
}

struct ProfileStore::Disk {
  explicit Disk(ProfileFiles files_) : files(std::move(files_)) {}
  const ProfileFiles files;
  bool writable = true;           // false: this store never writes (the file was unreadable)
  bool keep_aside = false;        // the file did not load: moved aside before the first save
  bool told_save_failed = false;  // the first failed save has been reported

  // The bests a save found on disk above its record's, for catch_up() on the frame's thread.
  std::mutex news_mutex;
  bool news = false;
  std::int64_t disk_high = 0;
  std::int64_t disk_story = 0;

  // The whole save of `record` (raised to the file's bests on the way); save()'s rules.
  bool write(ProfileRecord& record, Durability durability);
  // write() on the writer's thread, telling catch_up() of the bests it found on disk.
  void write_and_tell(ProfileRecord& record, Durability durability);
  // Raises the record's "high_score" and "story_best" to the values `file` holds now, if higher.
  static void keep_bests_on_disk(ProfileRecord& record, const std::filesystem::path& file);
  // Before the first save over a file that did not load: moves it to "<name>.damaged". False
  // when it is still there (the save must not go on).
  static bool keep_damaged_aside(const std::filesystem::path& target);
  // A line on stderr, prefixed with the program's name.
  static void say(const std::string& line);
};

ProfileRecord default_profile() {
  ProfileRecord p;
  p["high_score"] = 0;
  p["story_best"] = 0;
  p["volume"] = 0.8;
  ProfileRecord controls = ProfileRecord::object();
  for (const DefaultBinding& b : default_bindings()) {
    ProfileRecord names = ProfileRecord::array();
    for (const char* name : b.names) names.push_back(name);
    controls[b.action] = std::move(names);
  }
  p["controls"] = std::move(controls);
  return p;
}

std::optional<ProfileRecord> json_object_from_bytes(std::string_view bytes) {
  // nlohmann skips a byte-order mark silently; a file that begins with one is not ours.
  if (bytes.substr(0, UTF8_BOM.size()) == UTF8_BOM) return std::nullopt;
  if (!valid_utf8(bytes)) return std::nullopt;
  if (!nesting_within(bytes, MAX_PROFILE_DEPTH)) return std::nullopt;
  ProfileRecord parsed;
  try {
    // Strict JSON: no comments, nothing after the value; NaN and Infinity are not JSON. A
    // number too large for a double is a parse error too.
    parsed = ProfileRecord::parse(bytes.begin(), bytes.end(), nullptr,
                                  /*allow_exceptions=*/false, /*ignore_comments=*/false);
  } catch (...) {
    return std::nullopt;  // out of memory, or anything else the parser throws despite the flag
  }
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

ProfileRecord profile_from_bytes(std::string_view bytes, bool* is_profile) {
  if (is_profile != nullptr) *is_profile = false;
  ProfileRecord record = default_profile();
  std::optional<ProfileRecord> read = json_object_from_bytes(bytes);
  if (!read) return record;
  if (is_profile != nullptr) *is_profile = true;
  ProfileRecord& parsed = *read;

  for (const char* key : {"high_score", "story_best", "volume"}) {
    const auto it = parsed.find(key);
    if (it != parsed.end()) record[key] = std::move(*it);
  }
  const auto controls = parsed.find("controls");
  if (controls != parsed.end() && controls->is_object()) {
    ProfileRecord& into = record["controls"];
    // An action already there has its whole list replaced; a new one goes after the others.
    for (auto& [action, list] : controls->items()) into[action] = std::move(list);
  }
  return record;
}

std::string profile_text(const ProfileRecord& record) {
  // Two-space indent, "[]"/"{}" for empties, UTF-8 as itself with only '"', '\\' and U+0000 to
  // U+001F escaped, whole reals as "1.0": nlohmann's dump gives exactly that. A string that is
  // not valid UTF-8 can only come from code (the loader rejects such files); it is written with
  // U+FFFD rather than losing the save.
  return record.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

bool read_profile_file(const std::filesystem::path& path, std::string& bytes,
                       ProfileRead* outcome) {
  bytes.clear();
  ProfileRead found = ProfileRead::ok;
  if (outcome == nullptr) outcome = &found;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    *outcome = error == ENOENT || error == ENOTDIR ? ProfileRead::missing
               : error == EACCES || error == EPERM ? ProfileRead::unreadable
                                                   : ProfileRead::not_a_file;
    return false;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  *outcome = regular ? ProfileRead::ok : ProfileRead::not_a_file;
  bool ok = regular && static_cast<std::uintmax_t>(st.st_size) <= MAX_PROFILE_BYTES;
  // The size is checked again while reading: the file may grow after fstat.
  char chunk[16384];
  while (ok) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else if (n == 0) {
      break;
    } else if (bytes.size() + static_cast<std::size_t>(n) > MAX_PROFILE_BYTES) {
      ok = false;
    } else {
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!ok) {
    bytes.clear();
    if (regular) *outcome = ProfileRead::damaged;  // too large, or a read error
  }
  return ok;
}

ProfileFiles game_profile_files() {
  const DataLocation& location = data_location();
  return {location.profile, location.seed,
          location.dir_made_on_write && location.profile.parent_path() == location.dir};
}

ProfileStore::ProfileStore(ProfileFiles files, FileWriter* writer)
    : disk_(std::make_shared<Disk>(std::move(files))),
      saves_([disk = disk_](ProfileRecord& record, Durability how) {
        disk->write_and_tell(record, how);
      }),
      writer_(writer),
      path_(disk_->files.path) {
  ProfileRead found = ProfileRead::missing;
  data = read(&found);
  if (path_.empty()) return;  // in_memory(): no folder to look after
  const std::filesystem::path target = write_target(path_);
  const std::string name = target.filename().string();
  if (found == ProfileRead::unreadable) {
    // Someone else's file (a root-owned private profile in a shared folder): renaming the
    // defaults over it would destroy that person's bests.
    disk_->writable = false;
    Disk::say("cannot read " + path_.string() + " (" + std::strerror(EACCES) +
              "): playing on without saving");
  } else if (found == ProfileRead::damaged) {
    disk_->keep_aside = true;
    notice_ = name + " is damaged: playing on the defaults; the first save keeps it as " + name +
              ".damaged";
    Disk::say(path_.string() + " is not a valid profile: playing on the defaults; the first" +
              " save keeps it as " + target.string() + ".damaged");
  }
  // Once per start rather than at every save: listing a crowded folder costs milliseconds, and
  // a killed save can only have happened in an earlier run.
  remove_stale_temps(target.parent_path(), [&](std::string_view base) { return base == name; });
}

ProfileRecord ProfileStore::load() const {
  return read(nullptr);
}

ProfileRecord ProfileStore::read(ProfileRead* found) const {
  ProfileRead outcome = ProfileRead::missing;
  if (found == nullptr) found = &outcome;
  *found = ProfileRead::missing;
  const ProfileFiles& files = disk_->files;
  if (files.path.empty()) return default_profile();  // in_memory()
  try {
    std::string bytes;
    if (read_profile_file(files.path, bytes, found)) {
      bool is_profile = false;
      ProfileRecord record = profile_from_bytes(bytes, &is_profile);
      if (!is_profile) *found = ProfileRead::damaged;
      return record;
    }
    // A damaged seed is never written over (the save goes to the data folder): no notice.
    if (*found == ProfileRead::missing && !files.seed.empty() &&
        read_profile_file(files.seed, bytes))
      return profile_from_bytes(bytes);
    return default_profile();
  } catch (...) {
    return default_profile();
  }
}

void ProfileStore::Disk::keep_bests_on_disk(ProfileRecord& data,
                                            const std::filesystem::path& file) {
  if (!data.is_object()) return;
  std::string bytes;
  if (!read_profile_file(file, bytes)) return;
  const ProfileRecord on_disk = profile_from_bytes(bytes);
  for (const char* key : {"high_score", "story_best"}) {
    const auto it = on_disk.find(key);
    if (it == on_disk.end() || !it->is_number()) continue;
    // Both sides converted as the session converts them: cut toward zero, not a number is 0.
    const std::int64_t held = profile_int(on_disk, key, 0);
    if (profile_int(data, key, 0) < held) data[key] = held;
  }
}

bool ProfileStore::Disk::keep_damaged_aside(const std::filesystem::path& target) {
  // Looked at again: another copy of the game may have saved a good profile there since.
  std::string bytes;
  ProfileRead now = ProfileRead::missing;
  bool is_profile = false;
  if (read_profile_file(target, bytes, &now)) profile_from_bytes(bytes, &is_profile);
  if (now != ProfileRead::ok && now != ProfileRead::damaged) return true;  // gone, or no file
  if (is_profile) return true;
  // A rename, not a copy: it cannot run out of room, and a file too large to read moves too.
  // The newest damaged file is the one kept.
  const std::string aside = target.string() + ".damaged";
  if (::rename(target.c_str(), aside.c_str()) != 0) {
    // A folder that cannot be written: the only save left would write over it.
    say("cannot keep " + target.string() + " aside as " + aside + " (" + std::strerror(errno) +
        "): playing on without saving");
    return false;
  }
  say("kept the damaged " + target.string() + " as " + aside);
  return true;
}

void ProfileStore::Disk::say(const std::string& line) {
  std::fprintf(stderr, "vellicor: %s\n", line.c_str());
}

bool ProfileStore::save(Durability durability) {
  if (path_.empty()) return false;  // in_memory()
  if (writer_ == nullptr) return disk_->write(data, durability);
  catch_up();
  try {
    // The record as it stands now: the frame goes on changing `data` while the writer works.
    return saves_.hand_over(*writer_, data, durability);
  } catch (...) {
    return false;  // out of memory copying the record: nothing was handed over
  }
}

void ProfileStore::Disk::write_and_tell(ProfileRecord& record, Durability durability) {
  const std::int64_t high = profile_int(record, "high_score", 0);
  const std::int64_t story = profile_int(record, "story_best", 0);
  write(record, durability);
  const std::int64_t held_high = profile_int(record, "high_score", 0);
  const std::int64_t held_story = profile_int(record, "story_best", 0);
  if (held_high > high || held_story > story) {
    std::lock_guard<std::mutex> told(news_mutex);
    news = true;
    disk_high = std::max(disk_high, held_high);
    disk_story = std::max(disk_story, held_story);
  }
}

void ProfileStore::catch_up() {
  std::int64_t high = 0, story = 0;
  {
    std::lock_guard<std::mutex> lock(disk_->news_mutex);
    if (!disk_->news) return;
    disk_->news = false;
    high = disk_->disk_high;
    story = disk_->disk_story;
  }
  if (!data.is_object()) return;
  // As a synchronous save would have left it: the file's best where it is higher.
  if (profile_int(data, "high_score", 0) < high) data["high_score"] = high;
  if (profile_int(data, "story_best", 0) < story) data["story_best"] = story;
}

void ProfileStore::wait_for_saves() {
  if (writer_ != nullptr) writer_->flush();
  catch_up();
}

bool ProfileStore::Disk::write(ProfileRecord& data, Durability durability) {
  if (!writable) return false;  // someone else's file, or a damaged one that could not move
  try {
    const std::filesystem::path target = write_target(files.path);
    if (keep_aside) {
      if (!keep_damaged_aside(target)) {
        writable = false;
        return false;
      }
      keep_aside = false;  // once: what is there from now on is this store's own save
    }
    keep_bests_on_disk(data, target);
    const std::string text = profile_text(data);
    int no_temp = 0;
    bool saved = write_file_atomically(target, text, durability, &no_temp);
    if (!saved && no_temp == ENOENT && files.make_folder && target == files.path &&
        make_directories(target.parent_path())) {
      saved = write_file_atomically(target, text, durability, &no_temp);
    }
    // No file can be made in the folder (shared read-only, or every temporary name taken); the
    // file itself may be writable. Not on a full disk: the temporary file's ENOSPC says there
    // is no room, and the old file is kept whole rather than risked.
    if (!saved && (no_temp == EACCES || no_temp == EPERM || no_temp == EROFS || no_temp == EEXIST))
      saved = rewrite_in_place(target, text);
    if (!saved && !told_save_failed) {
      told_save_failed = true;  // a record run saves at every award: said once
      const int error = no_temp != 0 ? no_temp : errno;
      say("cannot save " + target.string() + " (" + std::strerror(error) + ")");
    }
    return saved;
  } catch (...) {
    return false;  // out of memory while building the text: nothing was written
  }
}

NamedBindings ProfileStore::bindings_to_keycodes() const {
  NamedBindings out;
  const ProfileRecord* controls = nullptr;
  if (data.is_object()) {
    const auto it = data.find("controls");
    if (it != data.end() && it->is_object()) controls = &*it;
  }
  if (controls == nullptr) {
    // Only code can leave the record without controls; play on the default keys.
    for (const DefaultBinding& b : default_bindings())
      out.emplace_back(b.action, default_codes(b.action));
    return out;
  }
  for (const auto& [action, list] : controls->items()) {
    std::vector<KeyCode> codes = resolve_names(list);
    if (codes.empty()) codes = default_codes(action);
    out.emplace_back(action, std::move(codes));
  }
  return out;
}

std::vector<KeyCode> ProfileStore::action_keycodes(const std::string& action) const {
  for (auto& [name, codes] : bindings_to_keycodes()) {
    if (name == action) return std::move(codes);
  }
  return {};
}

std::int64_t profile_int(const ProfileRecord& record, const char* key, std::int64_t fallback) {
  if (!record.is_object()) return fallback;
  const auto it = record.find(key);
  if (it == record.end()) return fallback;
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(MAX) ? MAX : static_cast<std::int64_t>(u);
  }
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (std::isnan(d)) return fallback;
    // 2^63 is the first double past the range; -2^63 itself is in it.
    if (d >= 9223372036854775808.0) return MAX;
    if (d < -9223372036854775808.0) return MIN;
    return static_cast<std::int64_t>(d);  // cuts toward zero
  }
  return fallback;
}

double profile_real(const ProfileRecord& record, const char* key, double fallback) {
  if (!record.is_object()) return fallback;
  const auto it = record.find(key);
  if (it == record.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

}  // namespace vellicor
