// Headless fixtures: the game without a display or sound card. Everything a session or the
// application needs from the platform, in memory: a window-sized canvas, a scripted keyboard, a
// seeded generator and a temporary directory for profile.json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/profile_store.h"
#include "app/story_session.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/keyboard.h"
#include "support/names.h"
#include "support/scripted_keyboard.h"

namespace vellicor {

inline void PrintTo(Scene scene, std::ostream* os) {
  switch (scene) {
    case Scene::title:
      *os << "title";
      return;
    case Scene::story_select:
      *os << "story_select";
      return;
    case Scene::session:
      *os << "session";
      return;
    case Scene::options:
      *os << "options";
      return;
    case Scene::keys:
      *os << "keys";
      return;
    case Scene::help:
      *os << "help";
      return;
    case Scene::records:
      *os << "records";
      return;
    case Scene::watch:
      *os << "watch";
      return;
    case Scene::practice:
      *os << "practice";
      return;
  }
}

}  // namespace vellicor

namespace vellicor::testing {

// An opaque `under` with `layers` blended onto it in order, by the canvas's own compositing:
// the expected colour of a pixel under translucent veils.
Rgba layered(Rgba under, std::initializer_list<Rgba> layers);

// The first default key of every action, for fixtures that must not depend on the profile code.
namespace test_keys {
constexpr KeyCode UP = keys::letter('w');
constexpr KeyCode DOWN = keys::letter('s');
constexpr KeyCode LEFT = keys::letter('a');
constexpr KeyCode RIGHT = keys::letter('d');
constexpr KeyCode SHOOT = keys::letter('j');
constexpr KeyCode PARRY = keys::letter('k');
constexpr KeyCode DASH = keys::LSHIFT;
constexpr KeyCode FOCUS = keys::letter('l');
}  // namespace test_keys

// The eight actions bound to test_keys, in the profile's order.
inline Controls test_controls() {
  using namespace test_keys;
  return {{Action::up, {UP}},       {Action::down, {DOWN}},   {Action::left, {LEFT}},
          {Action::right, {RIGHT}}, {Action::shoot, {SHOOT}}, {Action::parry, {PARRY}},
          {Action::dash, {DASH}},   {Action::focus, {FOCUS}}};
}

// A fresh empty directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs `body` in a child process as an ordinary user, for what root's privileges would hide
// (folders it cannot write): as "nobody" (uid and gid 65534, no other groups) when the tests run
// as root, as CI does, otherwise as the user running them. True when the child ended normally
// and `body` returned true; `body` says why on stderr when it returns false.
bool as_ordinary_user(const std::function<bool()>& body);
constexpr unsigned ORDINARY_UID = 65534;

// The screen's picture is exactly the first WIDTH columns of `wide`'s (a canvas one column
// wider, which no kept picture fits, so it is drawn plainly); the first pixel that differs is a
// test failure.
bool same_as_plain(const Canvas& screen, const Canvas& wide);

// Reads a whole file as bytes ("" when missing).
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The platform pieces of one headless game.
struct Headless {
  explicit Headless(std::uint64_t seed = 1234);
  Canvas screen{WIDTH, HEIGHT};
  ScriptedKeyboard keyboard;
  LiveInput input{keyboard};  // the keyboard through the session's bindings, no pads
  Random rng;
  TempDir dir;
  std::filesystem::path profile_path() const { return dir.file("profile.json"); }
};

// A story session over a profile in its own temporary directory.
struct HeadlessSession : Headless {
  explicit HeadlessSession(std::uint64_t seed = 1234);
  ProfileStore profile;
  std::unique_ptr<SessionGame> game;
};

// The application over a profile in its own temporary directory, driven frame by frame like the
// real loop (update, then draw) but without a window or a clock. `profile_json`, when given, is
// written as profile.json before the application loads it.
struct HeadlessApp : Headless {
  explicit HeadlessApp(const std::string& profile_json = "", std::uint64_t seed = 1234);
  // One pass of the frame loop: update with the frame's events, then draw. Returns update's
  // result (false for a quit request).
  bool frame(const std::vector<InputEvent>& events = {});
  std::unique_ptr<VellicorApp> app;
};

}  // namespace vellicor::testing
