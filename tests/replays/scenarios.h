// Runs played through the real application loop by scripted players, for the replays stored in
// tests/replays/ and for the tests that record their own: the recorder and the replays folder
// are the game's own, the pilots are the test autoplayer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellicor::testing {

enum class Scenario {
  victory,   // the autoplayer wins the whole story
  gameover,  // nothing held at all: the ship is worn down by the first wave
  restart,   // the game over above, then shoot held (a reset in place), then the autoplayer
  tempest,   // Right once on story select: the autoplayer wins the story on TEMPEST
  abyss,     // Right twice: the autoplayer wins it on ABYSS
  // A player whose NORMAL story has reached the boss (practice.json says so): P on story select,
  // the practice screen's cursor on the boss, Return; the autoplayer plays the practice.
  practice_boss,
};

// The scenario's name ("victory", "gameover", "restart", "tempest", "abyss", "practice-boss"),
// and back.
const char* scenario_name(Scenario s);
std::optional<Scenario> scenario_from_name(const std::string& name);

// Plays the scenario in a VellicorApp whose profile (and so replays/) is in `dir`, from title
// to the end of its last run, with the generator seeded with `seed`. The replays the app wrote,
// in order (the restart scenario leaves two: the game over, then the run after the reset in
// place). Empty when a run did not end within an hour of game time.
std::vector<std::filesystem::path> play_scenario(Scenario s, std::uint64_t seed,
                                                 const std::filesystem::path& dir);

// The seed each stored replay was recorded with.
constexpr std::uint64_t STORED_SEED = 2026;

}  // namespace vellicor::testing
