// The settings panel of the menu, through the real main scene.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// Compares whole names, so a longer name that merely contains the wanted one does not count; an
// empty list gives false.
bool playing(const nlohmann::json& dump, const std::string& name) {
  for (const auto& s : dump["sounds_playing"]) {
    if (s == name) return true;
  }
  return false;
}

// The switch works in reverse: on stores MusicStat as false and stops the track, off stores true.
// Since the first dump shows the track silent, finding it in the second proves a restart. Shock is
// reversed too, so off gives ShockStat true.
TEST(SettingsTest, TheSoundSwitchSilencesAndRestartsTheMusicAndIsSaved) {
  TempDir data;
  auto r = runScript(std::string(kMenu) + R"(
{"click": "Setting"}
{"wait": 1.1}
{"toggle": "Music", "on": true}
{"wait": 0.1}
{"dump": true}
{"toggle": "Music", "on": false}
{"wait": 0.1}
{"dump": true}
{"toggle": "Shock", "on": false}
{"dump": true}
)",
                     testOptions(data.path()));
  // Stops here on a failed run, because the dumps indexed below may then not exist.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["prefs"]["MusicStat"], false) << "a toggle that is on means sound off";
  EXPECT_FALSE(playing(r.dumps[0], "Umbrastep_gameplay_3"));
  EXPECT_EQ(r.dumps[1]["prefs"]["MusicStat"], true);
  EXPECT_TRUE(playing(r.dumps[1], "Umbrastep_gameplay_3"));
  EXPECT_EQ(r.dumps[2]["prefs"]["ShockStat"], true);
}

// The exit code is the whole check: a toggle aimed at a hidden switch ends the script with 3, so
// neither run needs a dump.
TEST(SettingsTest, TheSwitchesAreHiddenUntilThePanelOpensAndFoldAwayOnTheNextMenuEntry) {
  TempDir data;
  auto closed = runScript(std::string(kMenu) + R"(
{"toggle": "Music", "on": true}
)",
                          testOptions(data.path()));
  EXPECT_EQ(closed.exitCode, 3) << "a folded panel shows no switches";
  auto r = runScript(std::string(kMenu) + R"(
{"click": "Setting"}
{"wait": 1.1}
{"call": "UImanager.onMenu"}
{"wait": 1.1}
{"toggle": "Music", "on": true}
)",
                     testOptions(data.path()));
  EXPECT_EQ(r.exitCode, 3) << "entering the menu folds the panel in again";
}

// The preference is written ahead of the menu steps, so the menu starts with sound already off.
// Asking for on must then leave the stored value at false.
TEST(SettingsTest, SavedSoundOffShowsTheSwitchOnAndKeepsTheMusicSilent) {
  TempDir data;
  auto r = runScript(R"({"pref": {"MusicStat": 0}})"
                     "\n" +
                         std::string(kMenu) + R"(
{"click": "Setting"}
{"wait": 1.1}
{"toggle": "Music", "on": true}
{"wait": 0.5}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(playing(r.last(), "Umbrastep_gameplay_3"));
  EXPECT_EQ(r.last()["prefs"]["MusicStat"], false);
}

}  // namespace
