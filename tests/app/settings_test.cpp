// The settings file beside the profile (its reading of damaged and odd files, its writing and
// the file it never touches) and the rebinding rules on their own.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/rebinding.h"
#include "support/headless.h"

namespace vellicor {
namespace {

// Each text goes through settings_from_bytes alone, without a file. A member that has the wrong
// type or is out of range falls back to its own default and leaves the others alone, while a text
// that does not parse, or is not an object, gives the defaults throughout.
TEST(SettingsFile, EachMemberIsTakenOnlyWithItsTypeAndInRange) {
  struct Case {
    const char* text;
    int scale;
    bool fullscreen;
    bool help_seen;
  };
  // The gameplay choices default to on: a damaged file, or one written before they existed,
  // plays as designed with the marker.
  struct Gameplay {
    const char* text;
    bool quick_retry;
    bool focus_marker;
  };
  const Case cases[] = {
      {"", 1, false, false},
      {"not json", 1, false, false},
      {"[1, 2]", 1, false, false},
      {R"({"window_scale": 2, "fullscreen": true, "help_seen": true})", 2, true, true},
      {R"({"window_scale": 0})", 1, false, false},
      {R"({"window_scale": 17})", 1, false, false},
      {R"({"window_scale": 2.5, "fullscreen": 1, "help_seen": "yes"})", 1, false, false},
      {R"({"window_scale": 3, "other": {}})", 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Settings s = settings_from_bytes(c.text);
    EXPECT_EQ(s.window_scale, c.scale);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
    EXPECT_EQ(s.help_seen, c.help_seen);
    // No text in this table names the two gameplay choices, so both must come out on, even where
    // the whole text was refused.
    EXPECT_TRUE(s.quick_retry);
    EXPECT_TRUE(s.focus_marker);
  }
  // The choices fall back one by one: with only quick_retry given as false, the result is false
  // and true. 0 and null do not count as false. The last text lacks its closing brace, so even the
  // complete quick_retry before the cut is dropped.
  const Gameplay gameplay[] = {
      {R"({"quick_retry": false, "focus_marker": false})", false, false},
      {R"({"quick_retry": false})", false, true},
      {R"({"focus_marker": false, "help_seen": true})", true, false},
      {R"({"quick_retry": 0, "focus_marker": "off"})", true, true},
      {R"({"quick_retry": null, "focus_marker": [false]})", true, true},
      {R"({"quick_retry": false, "focus_marker": false)", true, true},  // cut short
  };
  for (const Gameplay& c : gameplay) {
    SCOPED_TRACE(c.text);
    const Settings s = settings_from_bytes(c.text);
    EXPECT_EQ(s.quick_retry, c.quick_retry);
    EXPECT_EQ(s.focus_marker, c.focus_marker);
  }
}

TEST(SettingsFile, SavedWholeBesideTheProfileAndReadBack) {
  testing::TempDir dir;
  const auto path = settings_path_beside(dir.file("profile.json"));
  EXPECT_EQ(path, dir.file("settings.json"));
  // An empty profile path stands for a profile in memory, and the empty settings path it gives
  // makes a store that saves nothing, as the end of this test checks.
  EXPECT_TRUE(settings_path_beside({}).empty());
  {
    SettingsStore store(path);
    store.settings.window_scale = 2;
    store.settings.help_seen = true;
    ASSERT_TRUE(store.save());
  }
  // The exact bytes are compared: all five members in this order, those left at their defaults
  // too, indented by two spaces and with no newline at the end. Another setting, or another order,
  // changes this text.
  EXPECT_EQ(testing::read_file(path),
            "{\n  \"window_scale\": 2,\n  \"fullscreen\": false,\n  \"help_seen\": true,\n"
            "  \"quick_retry\": true,\n  \"focus_marker\": true\n}");
  SettingsStore again(path);
  EXPECT_EQ(again.settings.window_scale, 2);
  EXPECT_TRUE(again.settings.help_seen);
  // Each gameplay choice is written and read back on its own.
  for (const bool quick_retry : {false, true}) {
    for (const bool focus_marker : {false, true}) {
      again.settings.quick_retry = quick_retry;
      again.settings.focus_marker = focus_marker;
      // Without a writer the save is done when it returns, so the next store can read the file at
      // once. The same store is saved four times here, and window_scale must stay 2 through each.
      ASSERT_TRUE(again.save());
      const SettingsStore read(path);
      EXPECT_EQ(read.settings.quick_retry, quick_retry);
      EXPECT_EQ(read.settings.focus_marker, focus_marker);
      EXPECT_EQ(read.settings.window_scale, 2);
    }
  }
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  // Only settings.json counts: profile.json merely lent its path and was never written.
  EXPECT_EQ(files, 1);
  // A folder that is not there yet (an installed game's first save) is made.
  SettingsStore deeper(dir.file("data") / "vellicor" / "settings.json");
  EXPECT_TRUE(deeper.save());
  // In memory: nothing is written anywhere.
  SettingsStore none({});
  // False here means that nothing was kept, so a caller cannot take a save in memory for one on
  // disk.
  EXPECT_FALSE(none.save());
}

// A save that put a new file in the link's place would leave the user's real file stale, so the
// target is written and the link stays. A device keeps nothing, so there the link itself gives way
// to a regular file.
TEST(SettingsFile, ALinkToAFileIsFollowedAndALinkToADeviceReplaced) {
  testing::TempDir dir;
  const auto elsewhere = dir.file("kept.json");
  testing::write_file(elsewhere, "{}");
  const auto link = dir.file("settings.json");
  std::filesystem::create_symlink(elsewhere, link);
  SettingsStore store(link);
  store.settings.fullscreen = true;
  ASSERT_TRUE(store.save());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(settings_from_bytes(testing::read_file(elsewhere)).fullscreen);

  const auto to_device = dir.file("other.json");
  std::filesystem::create_symlink("/dev/null", to_device);
  SettingsStore odd(to_device);
  ASSERT_TRUE(odd.save());
  EXPECT_FALSE(std::filesystem::is_symlink(to_device));
  EXPECT_TRUE(std::filesystem::is_regular_file(to_device));
}

// The folder is open to everyone, so its permissions would let another user replace the file. Only
// the store's own refusal keeps the contents, and save() has to report it by returning false.
TEST(SettingsFile, AnotherUsersFileIsNeverWritten) {
  testing::TempDir dir;
  const auto path = dir.file("settings.json");
  testing::write_file(path, R"({"window_scale": 4})");
  ::chmod(path.c_str(), 0600);
  ::chmod(dir.path().c_str(), 0777);
  // As another user: the file cannot be read, so it is left as it is, also by the writer's
  // thread (the game's saves).
  for (const bool through_writer : {false, true}) {
    SCOPED_TRACE(through_writer ? "through the writer" : "at once");
    EXPECT_TRUE(testing::as_ordinary_user([&] {
      FileWriter writer;
      SettingsStore store(path, through_writer ? &writer : nullptr);
      store.settings.window_scale = 1;
      const bool saved = store.save();
      // Anything wrongly queued has to reach the disk before the file is compared below, or the
      // check could pass too early.
      writer.flush();
      return store.settings.window_scale == 1 && !saved;
    }));
    EXPECT_EQ(testing::read_file(path), R"({"window_scale": 4})");
  }
}

// The table below counts on shoot holding J alone and parry holding K alone.
Controls defaults() {
  return testing::test_controls();
}

TEST(Rebinding, SwapsRefusalsAndTheKeysTheGameKeeps) {
  const KeyCode J = keys::letter('j'), K = keys::letter('k'), Z = keys::letter('z');
  struct Case {
    const char* name;
    Action action;
    int slot;
    KeyCode key;
    bool changed;
    std::vector<KeyCode> shoot, parry;
  };
  // In a swap the other action receives the key given up: shoot takes K and parry gets J, so
  // neither is left without a key. As a second key K is refused, since shoot gives up nothing and
  // parry would end with none. Slot 5 of a one-key action simply appends.
  const Case cases[] = {
      {"a free key replaces the first", Action::shoot, 0, Z, true, {Z}, {K}},
      {"a free key is added second", Action::shoot, 1, Z, true, {J, Z}, {K}},
      {"a slot past the end adds", Action::shoot, 5, Z, true, {J, Z}, {K}},
      {"another action's key is swapped", Action::shoot, 0, K, true, {K}, {J}},
      {"refused as a second key", Action::shoot, 1, K, false, {J}, {K}},
      {"already this action's", Action::shoot, 0, J, false, {J}, {K}},
      {"Escape", Action::shoot, 0, keys::ESCAPE, false, {J}, {K}},
      {"Return", Action::shoot, 0, keys::RETURN, false, {J}, {K}},
      {"Pause", Action::parry, 0, keys::PAUSE, false, {J}, {K}},
      {"F11", Action::parry, 0, keys::F11, false, {J}, {K}},
      {"a key without a name", Action::parry, 0, 0x7ffffff0, false, {J}, {K}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // bind_key changes the controls in place, so each case starts from a fresh set.
    Controls controls = defaults();
    const BindResult r = bind_key(controls, c.action, c.slot, c.key);
    EXPECT_EQ(r.changed, c.changed);
    // A refusal needs a message as much as a change does.
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(bound_keys(controls, Action::shoot), c.shoot);
    EXPECT_EQ(bound_keys(controls, Action::parry), c.parry);
  }
}

TEST(Rebinding, ASwapIntoAnActionThatHoldsTheGivenUpKeyAlreadyOnlyTakesTheKey) {
  const KeyCode J = keys::letter('j'), W = keys::letter('w');
  Controls controls = defaults();
  controls[0].second = {W, J};  // up on W and, from an edited file, J too
  // Shoot gives up J for W. Up loses W and would be handed J, which it already holds, so it must
  // end with one J and not two.
  const BindResult r = bind_key(controls, Action::shoot, 0, W);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(bound_keys(controls, Action::shoot), std::vector<KeyCode>{W});
  EXPECT_EQ(bound_keys(controls, Action::up), std::vector<KeyCode>{J}) << "J not twice";
  // The result names both actions whose keys changed, the one being bound first; write_bindings
  // takes such a list to know what to write.
  EXPECT_EQ(r.actions, (std::vector<Action>{Action::shoot, Action::up}));
}

TEST(Rebinding, WrittenBackAsLowerCaseNamesTheLoaderReadsAsTheSameKeys) {
  ProfileRecord record = default_profile();
  Controls controls = defaults();
  bind_key(controls, Action::dash, 0, keys::RSHIFT);
  bind_key(controls, Action::dash, 1, keys::SPACE);
  // Only the listed actions are written, with their keys in slot order.
  write_bindings(record, controls, {Action::dash});
  EXPECT_EQ(record["controls"]["dash"].dump(), R"(["right shift","space"])");
  EXPECT_EQ(record["controls"]["up"].dump(), R"(["w","up"])") << "others as they were";
  // A record of another shape is rebuilt from the defaults first.
  ProfileRecord odd = ProfileRecord::array();
  write_bindings(odd, controls, {Action::dash});
  EXPECT_TRUE(odd.is_object());
  EXPECT_EQ(odd["controls"]["dash"].dump(), R"(["right shift","space"])");
  reset_bindings(odd);
  // Comparing the whole record shows that the rebuild restored every default member, not just the
  // controls.
  EXPECT_EQ(odd, default_profile());
}

}  // namespace
}  // namespace vellicor
