// The autoplay pilot flying the real application: the session's keys come from the pilot, which
// looks at the session the application holds, and the scene keys a player would press to get
// (back) into play are added to each frame's events. For the benchmarks that run VellicorApp's
// loop in a real window.
#pragma once

#include <vector>

#include "app/vellicor_app.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "support/autoplay.h"

namespace vellicor::testing {

// A new session gets a new pilot (its parry edge state belongs to one run).
class PilotKeyboard final : public KeyboardSource {
 public:
  const VellicorApp* app = nullptr;
  KeySnapshot snapshot() override {
    if (app == nullptr || !app->session) return {};
    if (app->session.get() != flown_) {
      flown_ = app->session.get();
      pilot_ = Autoplay{};
    }
    return pilot_.decide(*app->session);
  }

 private:
  const SessionGame* flown_ = nullptr;
  Autoplay pilot_;
};

// The key-down a player would press now to get (back) into play, or none.
inline std::vector<InputEvent> scene_keys(const VellicorApp& app) {
  if (app.scene == Scene::title) return {InputEvent::key_down(keys::letter('a'))};
  if (app.scene == Scene::story_select) return {InputEvent::key_down(keys::RETURN)};
  if (app.session && app.session->finished) {
    return {InputEvent::key_down(first_key(*app.session, Action::shoot))};
  }
  return {};
}

}  // namespace vellicor::testing
