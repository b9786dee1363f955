/*
 * Gives tests a game held in memory plus a private directory on disk. The fixtures build in
 * layers: the base sets up canvas, input, generator and directory, then the derived one creates
 * its session or application over them, so these must outlive it. The free functions do file,
 * pixel and process work for the tests.
 */
#include "support/headless.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellicor::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, the counter separates directories
  // within one.
  path_ = std::filesystem::temp_directory_path() /
          ("vellicor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A killed run may have left this name behind, since process ids are reused.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool as_ordinary_user(const std::function<bool()>& body) {
  // The child works on a copy of memory, so only its exit status reaches the caller.
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (::geteuid() == 0) {
      // Groups first, then the group, then the user: after setuid nothing else may change.
      if (::setgroups(0, nullptr) != 0 || ::setgid(ORDINARY_UID) != 0 ||
          ::setuid(ORDINARY_UID) != 0) {
        ::_exit(3);
      }
    }
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then retried.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool same_as_plain(const Canvas& screen, const Canvas& wide) {
  for (int y = 0; y < HEIGHT; ++y) {
    const std::uint32_t* a = screen.pixels() + std::size_t(y) * WIDTH;
    // Each canvas steps by its own width: if `wide` has WIDTH + 1 columns, its row 2 starts two
    // pixels later than the screen's.
    const std::uint32_t* b = wide.pixels() + std::size_t(y) * wide.width();
    const auto at = std::mismatch(a, a + WIDTH, b).first;
    if (at != a + WIDTH) {
      ADD_FAILURE() << "pixel (" << at - a << ", " << y << ")";
      return false;
    }
  }
  return true;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

Rgba layered(Rgba under, std::initializer_list<Rgba> layers) {
  Canvas one(1, 1);
  one.fill(under);
  for (Rgba layer : layers) one.blend_fill_rect({0, 0, 1, 1}, layer);
  return one.get(0, 0);
}

Headless::Headless(std::uint64_t seed) : rng(seed) {}

HeadlessSession::HeadlessSession(std::uint64_t seed)
    : Headless(seed),
      profile(profile_path()),
      game(std::make_unique<SessionGame>(screen, input, rng, profile)) {}

HeadlessApp::HeadlessApp(const std::string& profile_json, std::uint64_t seed) : Headless(seed) {
  // An empty string writes nothing, so the application starts with no profile file.
  if (!profile_json.empty()) write_file(profile_path(), profile_json);
  app = std::make_unique<VellicorApp>(screen, input, rng, profile_path());
}

bool HeadlessApp::frame(const std::vector<InputEvent>& events) {
  const bool keep_running = app->update(events);
  app->draw();
  return keep_running;
}

}  // namespace vellicor::testing
