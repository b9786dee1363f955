// The game's own settings, apart from the designed profile: the window's scale and full screen,
// whether the player has seen the help screen, and the two gameplay choices (the quick retry and
// the focus marker). Kept in settings.json beside profile.json,
// written whole through a temporary file as the profile is; never inside profile.json, which
// keeps its designed form.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_writer.h"
#include "core/newest_save.h"

namespace vellicor {

struct Settings {
  int window_scale = 1;     // the window at this many times 1280 x 720, from the next start
  bool fullscreen = false;  // start covering the display, from the next start
  bool help_seen = false;   // the help screen has been shown once (the very first start)
  // Holding shoot after a game over retries at once, as designed; off, the results panel.
  bool quick_retry = true;
  // While focus is held the ship shows its hit circle; off, the ship is drawn as designed.
  bool focus_marker = true;
};

// settings.json in the folder of `profile`; empty for an empty profile path (a profile in
// memory has no settings file either).
std::filesystem::path settings_path_beside(const std::filesystem::path& profile);

// The settings that a file's bytes give: each member that is there with the right type and in
// range, the defaults for the rest; the defaults alone for bytes that are not a JSON object. A
// file from before a member existed thus reads as that member's default.
Settings settings_from_bytes(std::string_view bytes);
// The written form: a small JSON object, two-space indent, no line break after the brace.
std::string settings_text(const Settings& settings);

class SettingsStore {
 public:
  // Loads `path` at once (a missing or damaged file gives the defaults); an empty path keeps the
  // settings in memory only. With a `writer` (the game's), every save is handed to its thread
  // and the frame goes on at once; without one, save() writes before it returns.
  explicit SettingsStore(std::filesystem::path path, FileWriter* writer = nullptr);
  // Rewrites the whole file through a temporary file beside it (a failed or killed save leaves
  // the old file whole), making the data folder if it is missing; a symbolic link to a regular
  // file is followed and stays. A file there that this user may not read (another user's) is
  // never written. False when nothing was written; with a writer, true says only that the save
  // was handed over (a save handed over while the last one still waits takes its place).
  bool save();
  const std::filesystem::path& path() const { return path_; }

  Settings settings;

 private:
  std::filesystem::path path_;
  bool writable_ = true;  // false when the file was there but could not be read
  FileWriter* writer_ = nullptr;
  NewestSave<Settings> saves_;
};

}  // namespace vellicor
