// Inside the web backend only: the game's files in the page. The program sees an ordinary folder
// (/vellicor, its working directory: the data folder of app/runtime_paths.h), kept in memory;
// storage.js fills it from the browser's storage before the program starts and mirrors it back:
// the profile and other small files into localStorage, the replays into IndexedDB.
#pragma once

#include <filesystem>

namespace vellicor::web {

// The page's folder (storage.js's DIR): the profile and replays/ live in it. The page is one
// player's own copy of the game, so its data sits beside the program, as in the build tree.
inline const std::filesystem::path PAGE_DATA_DIR = "/vellicor";

// Mirrors what changed in the folder since the last call into the browser's storage, without
// waiting for it. Storage that is full or refused (a private window) costs only the mirror:
// the game plays on with its files in memory, as with an unwritable folder on the desktop.
void sync_page_storage();

}  // namespace vellicor::web
