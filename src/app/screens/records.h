// The records screen, from story select: per level the best score, the best story score, the
// clears, the runs played and the time played; below, the replays in the folder (date and time,
// level, result, score, length, whether it still verifies), sorted by date or by score, to watch
// or delete; the folder's path at the foot, so a player can find a file to share.
//
// Everything about the folder comes from a ReplayCatalogue, read and verified on its own thread:
// the screen opens at once and fills in as the files are read. The counts are of the replays the
// folder keeps (the newest hundred and the best run), since the profile stores no counts; a
// replay counts in its level's row once its file is read (the level is in the file, not in the
// name), so one still pending, or one that does not read, counts in no row.
//
// Keys, fixed like a menu's: Up / Down (W / S, the d-pad) move; Return, Space or the pad's south
// button watch; Delete (or the pad's west button) asks, and Return then deletes while Escape
// keeps; Tab (the pad's north button) sorts by the other key; Escape (Back, the pad's east
// button) returns to story select.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/level_store.h"
#include "app/profile_store.h"
#include "app/screens/screen.h"
#include "draw/canvas.h"
#include "replay/replay_catalogue.h"

namespace vellicor {

class VellicorApp;

constexpr int RECORDS_ROWS = 8;  // replays shown at once; the list scrolls under the cursor
constexpr KeyCode KEY_TAB = '\t';
constexpr KeyCode KEY_DELETE = 127;

// One line of the levels table.
struct LevelRecord {
  Level level = Level::normal;
  // NORMAL's are the profile's "high_score" and "story_best"; a harder level's, levels.json's.
  std::int64_t best = 0;
  std::int64_t story_best = 0;
  int clears = 0;             // its story replays read that end in victory (not practice)
  int runs = 0;               // its replays read
  std::uint64_t updates = 0;  // their updates added up: the time played
};

// One row per level, in story select's order.
std::vector<LevelRecord> level_records(const ProfileRecord& profile, const LevelStore& levels,
                                       const std::vector<ReplayListing>& listings);
// The table's time: "1:02:03" or "12:34".
std::string play_time_text(std::uint64_t updates);

class RecordsScreen final : public Screen {
 public:
  explicit RecordsScreen(VellicorApp& app) : app_(app) {}
  // Shows the screen with the folder read afresh.
  void open();

  bool event(const InputEvent& event) override;
  void update() override;
  void draw() override;

  // What the list shows, in its order (for tests and the e2e probe).
  const std::vector<ReplayListing>& rows() const { return rows_; }
  int cursor() const { return cursor_; }
  bool sorted_by_score() const { return by_score_; }
  bool confirming() const { return confirming_; }
  ReplayCatalogue* catalogue() { return catalogue_.get(); }

 private:
  void refresh();  // rows_ from the catalogue, when it changed
  void sort_rows();
  void move(int step);
  void watch_selected();
  void delete_selected();
  std::string row_text(const ReplayListing& l) const;

  VellicorApp& app_;
  // What the verifying runs are made with: never drawn on, never saved (one run at a time).
  std::unique_ptr<Canvas> verify_canvas_;
  ProfileStore verify_profile_ = ProfileStore::in_memory();
  std::unique_ptr<ReplayCatalogue> catalogue_;  // after what its runs use: it goes first
  std::uint64_t seen_revision_ = ~std::uint64_t{0};
  std::vector<ReplayListing> rows_;
  int cursor_ = 0;
  int first_ = 0;  // the first row shown
  bool by_score_ = false;
  bool confirming_ = false;
};

}  // namespace vellicor
