// Any bytes as profile.json: load, resolve the bindings, save, load again. The second load must
// give exactly the record the save wrote, the saved text must be exactly what profile_text
// gives, and saving the reloaded record must write the same bytes again. Runs in its own
// directory under the temporary directory (TMPDIR; /dev/shm makes the file work cheap).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "app/profile_store.h"

namespace {

namespace fs = std::filesystem;

// libFuzzer ends with _Exit, so no exit hook removes a run's directory: each run removes the
// ones that runs no longer alive left.
void remove_dead_runs(const fs::path& tmp, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::error_code rec;
      fs::remove_all(it->path(), rec);
    }
  }
}

const fs::path& work_dir() {
  static const fs::path dir = [] {
    const std::string prefix = "vellicor-profile-fuzz-";
    remove_dead_runs(fs::temp_directory_path(), prefix);
    fs::path d = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "profile_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace vellicor;
  const fs::path path = work_dir() / "profile.json";
  const fs::path aside = work_dir() / "profile.json.damaged";
  std::error_code ec;
  fs::remove(aside, ec);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }

  ProfileStore first(path);
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  if (!(first.data == profile_from_bytes(input))) fail("file load differs from byte load");

  // Resolution: every action of the record, in order; the eight defaults first, never empty.
  const NamedBindings controls = first.bindings_to_keycodes();
  const ProfileRecord& names = first.data.at("controls");
  if (controls.size() != names.size()) fail("resolved actions differ from the record's");
  static const char* const DEFAULT_ACTIONS[] = {"up",    "down",  "left", "right",
                                                "shoot", "parry", "dash", "focus"};
  for (std::size_t i = 0; i < 8; ++i) {
    if (controls[i].first != DEFAULT_ACTIONS[i]) fail("default action out of place");
    if (controls[i].second.empty()) fail("default action without keys");
  }

  bool is_profile = false;
  profile_from_bytes(input, &is_profile);
  if (!first.save(Durability::Buffered)) fail("save failed");
  // Bytes that are not a profile are kept aside, whole, before the save replaces them.
  if (is_profile == fs::exists(aside)) fail("kept aside when it should not be, or not kept");
  if (!is_profile && read_all(aside) != input) fail("the kept file differs from the input");
  const std::string saved = read_all(path);
  if (saved != profile_text(first.data)) fail("saved bytes differ from profile_text");

  const ProfileStore second(path);
  if (!(second.data == first.data)) fail("reloaded record differs from the saved one");
  if (profile_text(second.data) != saved) fail("saving the reloaded record changes the text");

  for (const auto& entry : fs::directory_iterator(work_dir())) {
    if (entry.path() != path && entry.path() != aside) fail("temporary file left behind");
  }
  return 0;
}
