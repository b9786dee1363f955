#include "app/screens/watch.h"

#include <utility>

#include "app/vellicor_app.h"

namespace vellicor {

void WatchScreen::start(Replay replay, Scene back, bool demo) {
  viewer_.reset();  // its sounds go before the next viewer's are made
  viewer_ = std::make_unique<ReplayViewer>(std::move(replay), app_.screen,
                                           profile_real(app_.profile.data, "volume", 0.8), demo);
  viewer_->set_focus_marker(app_.focus_marker);
  back_ = back;
  demo_ = demo;
  held_ = 0;
  app_.scene = Scene::watch;
}

void WatchScreen::leave() {
  viewer_.reset();
  app_.scene = back_;
}

bool WatchScreen::event(const InputEvent& event) {
  if (!viewer_) return false;
  if (demo_) {
    // Any key or button ends a demo; it is not also taken as the title's "any key".
    if (event.type != InputEvent::Type::key_down && event.type != InputEvent::Type::pad_button)
      return false;
    leave();
    return true;
  }
  switch (viewer_->key(event)) {
    case ReplayViewer::KeyResult::leave:
      leave();
      return true;
    case ReplayViewer::KeyResult::handled:
    case ReplayViewer::KeyResult::none:
      break;
  }
  return false;
}

void WatchScreen::update() {
  if (!viewer_) return;
  viewer_->update();
  // A demo that has played to its end goes back to the title; a watched run waits for Escape.
  if (demo_ && viewer_->done() && ++held_ >= DEMO_END_HOLD) leave();
}

void WatchScreen::draw() {
  if (!viewer_) return;
  viewer_->draw(watch_tag(demo_ ? "DEMO" : "REPLAY", viewer_->replay().level), !demo_);
}

bool WatchScreen::live() const {
  return viewer_ && !viewer_->paused() && (!viewer_->done() || demo_);
}

}  // namespace vellicor
