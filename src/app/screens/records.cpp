/*
 * Lists the kept replays under a table of totals per level, and lets the player sort, watch or
 * delete them. open() starts a ReplayCatalogue whose results arrive over later frames: update()
 * calls refresh(), which copies the listings into rows_ when the revision has changed, sorts them
 * and puts the cursor back on its replay. Events act on rows_, cursor_ and confirming_; draw()
 * reads the same state and adds up the level totals again from rows_. Leaving for story select
 * drops the catalogue, and refresh() then does nothing until open() makes another.
 */
#include "app/screens/records.h"

#include <algorithm>
#include <utility>

#include "app/replay_commands.h"
#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "platform/font.h"
#include "presentation/backdrop.h"
#include "session/hud.h"

namespace vellicor {

namespace {

constexpr Rgba RECORDS_VEIL{8, 10, 22, 118};  // story select's
// The table's three level rows, then the list's RECORDS_ROWS, down to the folder's line.
constexpr IRect TABLE_PANEL{92, 104, 1096, 172};
constexpr IRect LIST_PANEL{92, 286, 1096, 364};
constexpr int HEADING_Y = 34;
constexpr int FOLDER_Y = HEIGHT - 64;
constexpr int KEYS_Y = HEIGHT - 36;
// Holds both foot lines: the keys' line starts 28 px below FOLDER_Y, which leaves it 30 of the 58
// px.
constexpr IRect FOOT{92, FOLDER_Y, 1096, 58};
constexpr Rgb LABEL{130, 220, 255};  // story select's "BEST SCORE"
constexpr Rgb VALUE{245, 245, 255};
constexpr Rgb WARN{255, 196, 110};
constexpr int HEADS_Y = 14;  // the column heads, from either panel's top
constexpr int LEVEL_Y = 46;  // the first level row, from the table panel's top
constexpr int LEVEL_STEP = 40;
// Eight rows end at 46 + 7 * 38 + 36 = 348 of the list panel's 364 px; a ninth would not fit.
constexpr int ROW_Y = 46;  // the first replay row, from the list panel's top
constexpr int ROW_STEP = 38;
constexpr int ROW_H = 36;
// Columns from the panels' left edges.
constexpr int TABLE_COLS[] = {24, 230, 450, 670, 810, 930};
constexpr const char* TABLE_HEADS[] = {"LEVEL",  "BEST SCORE", "BEST STORY",
                                       "CLEARS", "RUNS",       "PLAY TIME"};
// One start per cell of row_cells(): draw() indexes this array by the cell's position, so a new
// cell needs a column and a head here.
constexpr int LIST_COLS[] = {24, 250, 390, 570, 740, 880};
constexpr const char* LIST_HEADS[] = {"DATE", "LEVEL", "RESULT", "SCORE", "LENGTH", "VERIFIES"};
constexpr std::size_t PATH_MOST = 96;  // characters of the folder's path shown

// A pending verdict leaves the switch and the read state decides: a file that failed to read says
// so without waiting for a verdict, the others show dots.
std::string verdict_text(const ReplayListing& l) {
  switch (l.verdict) {
    case ReplayListing::Verdict::verified:
      return "YES";
    case ReplayListing::Verdict::differs:
      return "NO";
    case ReplayListing::Verdict::unreadable:
      return "UNREADABLE";
    case ReplayListing::Verdict::pending:
      break;
  }
  return l.read == ReplayListing::Read::unreadable ? "UNREADABLE" : "...";
}

// Level, result and length come from the file, so they show dots until it is read and a dash when
// it cannot be. The score is shown in each state, and the name stands in for an empty date.
std::vector<std::string> row_cells(const ReplayListing& l) {
  const bool read = l.read == ReplayListing::Read::read;
  const bool bad = l.read == ReplayListing::Read::unreadable;
  return {l.when.empty() ? l.name : l.when,
          read  ? level_name(l.level)
          : bad ? "-"
                : "...",
          read  ? (l.result == RunResult::victory ? "VICTORY" : "GAME OVER")
          : bad ? "-"
                : "...",
          zero_padded(l.score, 8),
          read  ? replay_length_text(l.updates)
          : bad ? "-"
                : "...",
          verdict_text(l)};
}

// The row as listed: a practice run says so in its result's place, with the wave it began at
// ("PRACTICE W7"; the column has no room for its end as well).
std::vector<std::string> listed_cells(const ReplayListing& l) {
  std::vector<std::string> cells = row_cells(l);
  constexpr std::size_t RESULT = 2;
  if (l.practice_wave && cells.size() > RESULT)
    cells[RESULT] = "PRACTICE W" + std::to_string(*l.practice_wave + 1);
  return cells;
}

// Keeps the end of a long path: 120 characters become the dots and the last 93, 96 in all.
std::string shown_path(const std::string& path) {
  if (path.size() <= PATH_MOST) return path;
  return "..." + path.substr(path.size() - (PATH_MOST - 3));
}

}  // namespace

// Gives the same format as the list's LENGTH column. The overload in results.cpp takes an int and
// writes minutes and seconds, so the argument's type picks the format.
std::string play_time_text(std::uint64_t updates) {
  return replay_length_text(updates);
}

std::vector<LevelRecord> level_records(const ProfileRecord& profile, const LevelStore& levels,
                                       const std::vector<ReplayListing>& listings) {
  std::vector<LevelRecord> rows(LEVEL_COUNT);
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    // Level values serve as row indices here and in the loop below, so they must run from 0 to
    // LEVEL_COUNT - 1.
    LevelRecord& r = rows[static_cast<std::size_t>(i)];
    r.level = static_cast<Level>(i);
    if (r.level == Level::normal) {
      r.best = profile_int(profile, "high_score", 0);
      r.story_best = profile_int(profile, "story_best", 0);
    } else {
      r.best = levels.bests(r.level).high_score;
      r.story_best = levels.bests(r.level).story_best;
    }
  }
  for (const ReplayListing& l : listings) {
    if (l.read != ReplayListing::Read::read) continue;  // its level is not known
    LevelRecord& r = rows[static_cast<std::size_t>(l.level)];
    // A won practice of 3600 updates adds 1 to runs and 3600 to updates, and nothing to clears.
    ++r.runs;
    // A practice won from its wave is no clear of the story; it is played time all the same.
    if (l.result == RunResult::victory && !l.practice_wave) ++r.clears;
    r.updates += l.updates;
  }
  return rows;
}

// by_score_ is not reset, so the chosen order lasts from one visit to the next.
void RecordsScreen::open() {
  catalogue_.reset();  // stops the last one's thread before its runs' makings go
  // Never drawn on: a session needs a canvas to exist, not one of any size.
  if (!verify_canvas_) verify_canvas_ = std::make_unique<Canvas>(0, 0);
  Canvas& canvas = *verify_canvas_;
  ProfileStore& profile = verify_profile_;
  // The maker is kept after open() returns. Its captures refer to members of this screen, not to
  // locals, so the canvas and the profile have to outlive the catalogue.
  catalogue_ = std::make_unique<ReplayCatalogue>(
      app_.replays_dir, [&canvas, &profile](const Replay& replay) {
        auto run =
            std::make_unique<ReplayRun>(replay, story_session_maker(canvas, profile, replay));
        // Stepped on the catalogue's thread: it must not reach the mixer from there.
        run->session().sounds.enabled = false;
        return run;
      });
  // Stands for no revision seen, so the next refresh() copies the listings even if the catalogue's
  // number has not moved.
  seen_revision_ = ~std::uint64_t{0};
  rows_.clear();
  cursor_ = 0;
  first_ = 0;
  confirming_ = false;
  app_.scene = Scene::records;
}

// Stable, so equal scores stay newest first among themselves. Going back to date order takes a
// fresh copy of the listings, which refresh() makes just before calling this.
void RecordsScreen::sort_rows() {
  if (by_score_) {
    std::stable_sort(
        rows_.begin(), rows_.end(),
        [](const ReplayListing& a, const ReplayListing& b) { return a.score > b.score; });
  }  // else: the catalogue's order, newest first
}

void RecordsScreen::refresh() {
  if (!catalogue_) return;
  catalogue_->poll();
  const std::uint64_t revision = catalogue_->revision();
  if (revision == seen_revision_) return;
  seen_revision_ = revision;
  // The cursor stays on the same replay while the list fills in.
  const std::string on = cursor_ < static_cast<int>(rows_.size()) ? rows_[cursor_].name : "";
  rows_ = catalogue_->listings();
  sort_rows();
  // The top row is the fallback when the remembered replay is gone, as after a delete.
  cursor_ = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].name == on) cursor_ = static_cast<int>(i);
  }
  // A step of 0 keeps the cursor's row and brings first_ back in line with it and with the new row
  // count.
  move(0);
}

void RecordsScreen::move(int step) {
  const int n = static_cast<int>(rows_.size());
  if (n == 0) {
    cursor_ = first_ = 0;
    return;
  }
  // Adding n again is for going up from the top: in C++ -1 % 5 is -1, and -1 + 5 gives row 4.
  cursor_ = ((cursor_ + step) % n + n) % n;  // wraps, as a menu does
  if (cursor_ < first_) first_ = cursor_;
  // Scrolls by the least that shows the cursor: at row 9 with first_ at 0, the window starts at 9
  // - 8 + 1 = 2.
  if (cursor_ >= first_ + RECORDS_ROWS) first_ = cursor_ - RECORDS_ROWS + 1;
  // Ten rows allow a first_ of 2 at most, and eight or fewer allow 0, so a list that has shrunk
  // leaves no needless blank rows.
  first_ = std::clamp(first_, 0, std::max(0, n - RECORDS_ROWS));
}

void RecordsScreen::watch_selected() {
  if (cursor_ >= static_cast<int>(rows_.size())) return;
  const ReplayListing& l = rows_[cursor_];
  if (!l.replay) return;  // not read yet, or unreadable
  app_.watch_screen.start(*l.replay, Scene::records, false);
}

// The replay is named to the catalogue, not numbered, because rows_ may be sorted differently from
// its listings.
void RecordsScreen::delete_selected() {
  if (cursor_ < static_cast<int>(rows_.size()) && catalogue_)
    catalogue_->remove(rows_[cursor_].name);
  confirming_ = false;
  refresh();
}

bool RecordsScreen::event(const InputEvent& e) {
  const bool back = back_event(e);
  const bool confirm =
      is_key(e, keys::RETURN) || is_key(e, keys::SPACE) || is_button(e, PadButton::south);
  // While the question stands each event ends here, so no key can move the cursor or change the
  // order before the answer.
  if (confirming_) {
    if (confirm) delete_selected();
    if (back) confirming_ = false;
    return false;
  }
  if (back) {
    catalogue_.reset();
    app_.scene = Scene::story_select;
    return true;
  }
  if (confirm) {
    watch_selected();
    // watch_selected() does nothing for a replay that is not loaded, so the scene tells whether
    // the screen was left and the frame ends.
    return app_.scene != Scene::records;
  }
  if (up_event(e)) {
    move(-1);
  } else if (down_event(e)) {
    move(1);
  } else if (is_key(e, KEY_TAB) || is_button(e, PadButton::north)) {
    by_score_ = !by_score_;
    seen_revision_ = ~std::uint64_t{0};  // re-sorted on the next refresh, the cursor kept
    refresh();
  } else if (is_key(e, KEY_DELETE) || is_button(e, PadButton::west)) {
    // On an empty list the cursor and the size are both 0, so nothing is asked.
    confirming_ = cursor_ < static_cast<int>(rows_.size());
  }
  return false;
}

void RecordsScreen::update() {
  refresh();
}

// Built from the same cells draw() paints, so a row's text cannot change without changing the
// list's key.
std::string RecordsScreen::row_text(const ReplayListing& l) const {
  std::string s;
  for (const std::string& cell : listed_cells(l)) s += cell + "|";
  return s;
}

void RecordsScreen::draw() {
  app_.tick += 1;
  const Font& sm = app_.font_sm;
  const Font& md = app_.font_md;
  const Font& lg = app_.font_lg;
  const std::vector<LevelRecord> levels = level_records(app_.profile.data, app_.levels, rows_);
  // What decides each part's pixels, as the slots' keys.
  std::string table_key;
  // Whatever the painter below shows differently has to be in its slot's key too; a value left out
  // could change without its part being painted again.
  for (const LevelRecord& r : levels) {
    table_key += std::string(level_name(r.level)) + "|" + std::to_string(r.best) + "|" +
                 std::to_string(r.story_best) + "|" + std::to_string(r.clears) + "|" +
                 std::to_string(r.runs) + "|" + play_time_text(r.updates) + ";";
  }
  const bool listed = catalogue_ && catalogue_->listed();
  // The question colours the highlighted row too.
  std::string list_key = std::string(listed ? "listed" : "reading") + (confirming_ ? "?" : "") +
                         "|" + std::to_string(cursor_) + "|" + std::to_string(first_) + ";";
  const int last = std::min<int>(static_cast<int>(rows_.size()), first_ + RECORDS_ROWS);
  for (int i = first_; i < last; ++i) list_key += row_text(rows_[i]) + ";";
  const std::string folder =
      "FOLDER  " +
      (app_.replays_dir.empty() ? std::string("(none)") : shown_path(app_.replays_dir.string()));
  const std::string keys = confirming_ ? "DELETE THIS REPLAY?   ENTER: DELETE   ESC: KEEP"
                                       : std::string("ENTER: WATCH   DEL: DELETE   TAB: SORT BY ") +
                                             (by_score_ ? "DATE" : "SCORE") + "   ESC: BACK";
  const std::string foot_key = folder + "|" + keys + (confirming_ ? "!" : "");
  const std::string heading = by_score_ ? "RECORDS  (BY SCORE)" : "RECORDS";

  // The heading's area is measured with the longer of its two texts, so it holds either one when
  // the order is switched.
  BackdropOverlay overlay{
      {text_bounds(lg, "RECORDS  (BY SCORE)", 92, HEADING_Y), TABLE_PANEL, LIST_PANEL, FOOT},
      {{heading, text_bounds(lg, "RECORDS  (BY SCORE)", 92, HEADING_Y)},
       {table_key, TABLE_PANEL},
       {list_key, LIST_PANEL},
       {foot_key, FOOT}},
      [&](Canvas& c) {
        draw_text(c, lg, heading, style::HEADING, 92, HEADING_Y);
        style::draw_panel(c, TABLE_PANEL);
        for (std::size_t k = 0; k < std::size(TABLE_HEADS); ++k)
          draw_text(c, sm, TABLE_HEADS[k], LABEL, TABLE_PANEL.x + TABLE_COLS[k],
                    TABLE_PANEL.y + HEADS_Y);
        int y = TABLE_PANEL.y + LEVEL_Y;
        for (const LevelRecord& r : levels) {
          const std::string cells[] = {level_name(r.level),          zero_padded(r.best, 8),
                                       zero_padded(r.story_best, 8), std::to_string(r.clears),
                                       std::to_string(r.runs),       play_time_text(r.updates)};
          for (std::size_t k = 0; k < std::size(cells); ++k)
            draw_text(c, md, cells[k], VALUE, TABLE_PANEL.x + TABLE_COLS[k], y);
          y += LEVEL_STEP;
        }
        style::draw_panel(c, LIST_PANEL);
        for (std::size_t k = 0; k < std::size(LIST_HEADS); ++k)
          draw_text(c, sm, LIST_HEADS[k], LABEL, LIST_PANEL.x + LIST_COLS[k],
                    LIST_PANEL.y + HEADS_Y);
        if (!listed || rows_.empty()) {
          const char* empty =
              listed ? "NO REPLAYS YET: EVERY FINISHED RUN LEAVES ONE HERE" : "READING...";
          draw_text(c, sm, empty, style::HINT, LIST_PANEL.x + 24, LIST_PANEL.y + ROW_Y + 7);
        }
        for (int i = first_; i < last; ++i) {
          const IRect row{LIST_PANEL.x + 12, LIST_PANEL.y + ROW_Y + (i - first_) * ROW_STEP,
                          LIST_PANEL.w - 24, ROW_H};
          const bool on = i == cursor_;
          if (on) {
            c.fill_rounded_rect(row, 12, confirming_ ? Rgb{120, 50, 50} : style::ROW_FILL);
            c.rounded_rect_outline(row, 12, 2, style::ROW_BORDER);
          }
          const std::vector<std::string> cells = listed_cells(rows_[i]);
          for (std::size_t k = 0; k < cells.size(); ++k)
            draw_text(c, sm, cells[k], on ? style::ROW_TEXT : style::ENTRY_TEXT,
                      LIST_PANEL.x + LIST_COLS[k], row.y + 6);
        }
        draw_text(c, sm, folder, style::HINT, 96, FOLDER_Y);
        draw_text(c, sm, keys, confirming_ ? WARN : style::HINT, 96, KEYS_Y);
      }};
  app_.backdrop.draw(app_.screen, app_.tick, {0, 0}, RECORDS_VEIL, &overlay);
}

}  // namespace vellicor
