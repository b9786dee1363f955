// Key names and the held-key snapshot.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace vellicor {
namespace {

TEST(KeyNames, LookupIgnoresCaseAndRejectsUnknownNames) {
  struct Case {
    // A std::string rather than a C string, so the length survives: the last case holds three
    // characters with a NUL in the middle, which a const char* would cut to "j".
    std::string name;
    std::optional<KeyCode> key;
  };
  const Case cases[] = {
      {"j", keys::letter('j')},
      {"J", keys::letter('j')},
      {"up", keys::UP},
      {"Left Shift", keys::LSHIFT},
      {"left shift", keys::LSHIFT},
      {"RIGHT SHIFT", keys::RSHIFT},
      {"space", keys::SPACE},
      {"return", keys::RETURN},
      {"escape", keys::ESCAPE},
      {"keypad enter", keys::KP_ENTER},
      {"no such key", std::nullopt},
      {"", std::nullopt},
      {std::string("j\0x", 3), std::nullopt},  // SDL would read only the "j"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_from_name(c.name), c.key) << "name '" << c.name << "'";
  }
}

TEST(KeyNames, NamesOfCodesReadBackToTheSameKey) {
  // The code comes from a lower-case 'j' but the name is upper case, so reading it back relies on
  // the lookup ignoring case.
  EXPECT_EQ(key_name(keys::letter('j')), "J");
  EXPECT_EQ(key_name(keys::LSHIFT), "Left Shift");
  for (KeyCode key : {keys::letter('a'), keys::UP, keys::DOWN, keys::LSHIFT, keys::SPACE}) {
    // An empty optional never equals a key, so a name the lookup rejects fails here too.
    EXPECT_EQ(key_from_name(key_name(key)), key) << key_name(key);
  }
}

TEST(KeySnapshot, PressesAndRepeatedPresses) {
  KeySnapshot snap{keys::UP};
  snap.press(keys::letter('j'));
  snap.press(keys::letter('j'));
  EXPECT_TRUE(snap.is_down(keys::UP));
  EXPECT_TRUE(snap.is_down(keys::letter('j')));
  EXPECT_FALSE(snap.is_down(keys::DOWN));
  // Vector equality checks order and count: UP from the constructor comes first, and a second
  // entry for the repeated press would make three.
  EXPECT_EQ(snap.held(), (std::vector<KeyCode>{keys::UP, keys::letter('j')}));
}

}  // namespace
}  // namespace vellicor
