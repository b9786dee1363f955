// The run being played: the story session's own picture, and over a paused run the veil with
// "PAUSED", the pause menu (RESUME, RESTART, OPTIONS, LEAVE) and the keys that resume and leave.
// Its keys (pause, leave, retry) are the application's, since they start, keep and drop sessions
// and their recordings. The menu takes Return, Space, the shoot keys and the pad's south button;
// nothing it does updates the frozen run or plays a sound.
#pragma once

#include "app/screens/menu.h"
#include "app/screens/screen.h"

namespace vellicor {

class VellicorApp;

class PlayScreen final : public Screen {
 public:
  enum PauseEntry { resume, restart, options, leave };

  explicit PlayScreen(VellicorApp& app);
  bool event(const InputEvent& event) override;
  // One session update, recorded, unless the run is paused.
  void update() override;
  void draw() override;
  // Moving with every frame while the run is neither paused nor finished.
  bool live() const override;
  // Paused, or finished with the combo chain run out: then an update changes nothing drawn.
  bool still() const override;

  // The run was just paused: the menu starts on RESUME.
  void open_pause_menu();
  // One event while paused (after Escape and the pause keys had their turn); true when it ended
  // the frame's update.
  bool pause_menu_event(const InputEvent& event);
  const Menu& pause_menu() const { return pause_menu_; }

 private:
  // The paused run's veil and caption over the playfield.
  void draw_paused();

  VellicorApp& app_;
  Menu pause_menu_;
};

}  // namespace vellicor
