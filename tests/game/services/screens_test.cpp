// The screen states driven through the real main scene and the headless runner.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// State and screen are checked separately because their names need not correspond: OnLucky shows
// GameHud. The two-click cases go out and back, ending on the menu again.
TEST(ScreensTest, MenuButtonsSwitchStateAndVisibleScreens) {
  struct Case {
    std::string clicks;  // script lines after the menu is reached
    std::string stat;
    std::string screen;
  };
  const Case cases[] = {
      // The first start of a run opens the weapon lottery on the game screen.
      {R"({"click": "Btn_Start"})", "OnLucky", "GameHud"},
      {R"({"click": "Btn_Weapon"})", "OnWeapon", "WeaponScreen"},
      {R"({"click": "Btn_Post"})", "OnPost", "PostScreen"},
      {"{\"click\": \"Btn_Weapon\"}\n{\"click\": \"Btn_WeaponBack\"}", "OnMenu", "Menu"},
      {"{\"click\": \"Btn_Post\"}\n{\"click\": \"Btn_PostBack\"}", "OnMenu", "Menu"},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps one run's saved progress from changing what the next
    // one's clicks lead to.
    TempDir data;
    auto r = runScript(std::string(kMenu) + "\n" + c.clicks + "\n{\"dump\": true}\n",
                       testOptions(data.path()));
    ASSERT_EQ(r.exitCode, 0) << c.clicks << "\n" << r.err;
    EXPECT_EQ(r.last()["GStat"], c.stat) << c.clicks;
    // Comparing with a one-element array also fails when a second screen is still visible.
    EXPECT_EQ(r.last()["screens"], nlohmann::json::array({c.screen})) << "exactly one screen shows";
    EXPECT_NE(r.last()["sounds_playing"].dump().find("button_click"), std::string::npos)
        << "every button plays the click";
  }
}

// The button belongs to a screen that is not showing in the menu, so the click must end the script
// with 3, name the button in the error and leave the state alone. The script asks for no dump; the
// one checked here comes from the failure itself.
TEST(ScreensTest, HiddenScreensCannotBeClicked) {
  TempDir data;
  auto r = runScript(std::string(kMenu) + "\n{\"click\": \"Btn_WeaponBack\"}\n",
                     testOptions(data.path()));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("Btn_WeaponBack"), std::string::npos);
  ASSERT_FALSE(r.dumps.empty()) << "a failed step prints the last state";
  EXPECT_EQ(r.last()["GStat"], "OnMenu");
}

// The states are entered by calling the manager's operations by name, without any button. The
// braces around each screen name build a one-element JSON array, which is the form the dump uses.
// The onMenu case enters the state it is already in and must still show the menu.
TEST(ScreensTest, StatesWithoutAScreenAndEveryOperationThroughCalls) {
  TempDir data;
  struct Case {
    const char* call;
    const char* stat;
    nlohmann::json screens;
  };
  const Case cases[] = {
      {"UImanager.onTask", "OnTask", {"TaskScreen"}},
      {"UImanager.onCompate", "OnCompate", {"CompateScreen"}},
      {"UImanager.onFail", "OnFail", {"FailScreen"}},
      {"UImanager.onMenu", "OnMenu", {"Menu"}},
  };
  // Each case starts a new run from the menu, but all share one data directory.
  for (const Case& c : cases) {
    auto r = runScript(std::string(kMenu) + "\n{\"call\": \"" + c.call + "\"}\n{\"dump\": true}\n",
                       testOptions(data.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.last()["GStat"], c.stat);
    EXPECT_EQ(r.last()["screens"], c.screens) << c.call;
  }
}

}  // namespace
