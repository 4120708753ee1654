// Type letters, the level-scene list's checks, and the game's stage rules.
#include <gtest/gtest.h>

#include "engine/assets/stage_loader.h"
#include "game/levels/level_scene_names.h"
#include "levels_fixture.h"

namespace {

using levelstest::LevelsTest;
using levelstest::room;

// Chains the two functions: LevelLetterOf takes the last character of the name and
// LevelTypeOfLetter turns it into a type, so "shop_s" gives "s" and then Store. Upper and lower
// case count the same.
TEST(LevelTypeTest, TheLastCharacterOfASceneNameGivesItsType) {
  struct Case {
    const char* scene;
    LevelType type;
  };
  // The last three rows pin the fallback: a digit, a letter with no type of its own and a name
  // without a last character end as Normal instead of failing.
  const Case cases[] = {
      {"Level_01_O", LevelType::Normal}, {"Level_01_o", LevelType::Normal},
      {"Level_03_S", LevelType::Store},  {"shop_s", LevelType::Store},
      {"Mine_G", LevelType::Gem},        {"mine_g", LevelType::Gem},
      {"Lair_B", LevelType::Boss},       {"lair_b", LevelType::Boss},
      {"Level_7", LevelType::Normal},    {"Level_X", LevelType::Normal},
      {"", LevelType::Normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelTypeOfLetter(LevelLetterOf(c.scene)), c.type) << c.scene;
  }
  // The table sees the letter only through its type, so this checks the letter itself: one
  // character, without the underscore.
  EXPECT_EQ(LevelLetterOf("Level_03_S"), "S");
}

// One faulty list. An error matches when its path equals jsonPath exactly and its reason contains
// reasonPart, so the rest of the wording may change freely.
struct ListCase {
  const char* what;
  const char* list;
  const char* jsonPath;
  const char* reasonPart;
};

// Runs in three phases on one content folder: faulty lists that must fail, a sound list that must
// then load, and that same list again once a stage file it does not name is gone.
TEST_F(LevelsTest, TheLevelListIsRefusedWholeWithEachFaultNamed) {
  // Paths count items from 0. A repeated chapter is reported at the second item and names the
  // first, while a gap has no item of its own and is reported at /LevelItems.
  // "../data/LevelSceneNames" points at a file that does exist, but outside scenes/, so existing
  // on disk is not enough.
  const ListCase cases[] = {
      {"no items", R"({})", "/LevelItems", "required field is missing"},
      {"no chapters", R"({"LevelItems": []})", "/LevelItems", "at least one chapter"},
      {"chapter without scenes", R"({"LevelItems": [{"Level": 0, "Scenes": []}]})",
       "/LevelItems/0/Scenes", "at least one scene"},
      {"chapter without number", R"({"LevelItems": [{"Scenes": ["Room_1_O"]}]})",
       "/LevelItems/0/Level", "required field is missing"},
      {"negative chapter", R"({"LevelItems": [{"Level": -1, "Scenes": ["Room_1_O"]}]})",
       "/LevelItems/0/Level", "is outside"},
      {"chapter twice",
       R"({"LevelItems": [{"Level": 0, "Scenes": ["Room_1_O"]}, {"Level": 0, "Scenes": ["Room_3_G"]}]})",
       "/LevelItems/1/Level", "already item 0"},
      {"gap in the numbers",
       R"({"LevelItems": [{"Level": 0, "Scenes": ["Room_1_O"]}, {"Level": 2, "Scenes": ["Room_3_G"]}]})",
       "/LevelItems", "chapter 1 is missing"},
      {"unknown stage", R"({"LevelItems": [{"Level": 0, "Scenes": ["Room_1_O", "Room_8_O"]}]})",
       "/LevelItems/0/Scenes/1", "not a stage file"},
      {"a path for a name",
       R"({"LevelItems": [{"Level": 0, "Scenes": ["../data/LevelSceneNames"]}]})",
       "/LevelItems/0/Scenes/0", "not a stage file"},
      {"a built-in scene for a name", R"({"LevelItems": [{"Level": 0, "Scenes": ["Main"]}]})",
       "/LevelItems/0/Scenes/0", "not a stage file"},
      {"a number for a name", R"({"LevelItems": [{"Level": 0, "Scenes": [3]}]})",
       "/LevelItems/0/Scenes/0", "expected a string"},
      {"misspelt field", R"({"LevelItems": [{"Level": 0, "Scenes": ["Room_1_O"], "Scene": []}]})",
       "/LevelItems/0/Scene", "unknown field"},
  };
  // Sets assets, which is null until then and is used in the loop. Once is enough here, because
  // the loop rewrites only the list and leaves the stage files alone.
  openContent();
  for (const ListCase& c : cases) {
    content.write("data/LevelSceneNames.json", c.list);
    // The list changes under an unchanged file name, so the assets are cleared before each load to
    // have the new text judged.
    assets->clear();
    auto r = LevelSceneNamesAsset::Load();
    ASSERT_FALSE(r.ok()) << c.what;
    bool found = false;
    // One matching error is enough; a list may report others besides. With no errors at all, found
    // stays false and the case fails.
    for (const auto& e : r.errors()) {
      found =
          found || (e.file == content.path("data/LevelSceneNames.json") &&
                    e.jsonPath == c.jsonPath && e.reason.find(c.reasonPart) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.what << ":\n" << r.errorText();
  }

  // A sound list must load straight after the refusals, so a refused list leaves nothing behind
  // that blocks the next one.
  content.write("data/LevelSceneNames.json", levelstest::kTwoChapters);
  assets->clear();
  auto ok = LevelSceneNamesAsset::Load();
  ASSERT_TRUE(ok.ok()) << ok.errorText();
  ASSERT_EQ(ok->LevelItems.size(), 2u);
  EXPECT_EQ(ok->LevelItems[1].Level, 1);
  // Names ending in x and 9 are accepted: the list needs existing stage files, not known type
  // letters.
  EXPECT_EQ(ok->LevelItems[1].Scenes, (std::vector<std::string>{"Room_5_x", "Room_6_9"}));

  // kTwoChapters never names Level_03_S, but its Room_2_s is a store stage and the level manager
  // loads Level_03_S in place of such a stage. The list is therefore refused without that file.
  std::filesystem::remove(content.root() / "scenes/Level_03_S.json");
  StageContent::Open(content.root());
  assets->clear();
  auto noStore = LevelSceneNamesAsset::Load();
  ASSERT_FALSE(noStore.ok());
  EXPECT_NE(noStore.errorText().find("the store scene \"Level_03_S\""), std::string::npos);
}

// One stage file and its verdict. A row expects acceptance only when jsonPath and reasonPart are
// both empty; a path with an empty reasonPart accepts any reason at that path, as the "ismove" row
// does.
struct RuleCase {
  const char* what;
  const char* stage;  // stage name (its letter sets its type)
  std::string text;
  const char* jsonPath;  // "" when the stage must be accepted
  const char* reasonPart;
};

// Each stage goes through the loader's prepare alone, so the rules are checked without building a
// scene in a world.
TEST_F(LevelsTest, StageRulesOfTheGame) {
  // A room cut in two by a wall without a doorway: the east half cannot be reached.
  const std::string sealed = R"({"geometry": [
      {"type": "floor", "position": [5, -0.1, 5], "size": [10, 0.2, 10]},
      {"type": "wall", "position": [5, 1.5, 5], "size": [0.3, 3, 10]}],
    "objects": [{"template": "spawn_point", "position": [2, 0, 2]},
                {"template": "exit_lift", "position": [8, 0, 8]}]})";
  // room() puts the spawn point at index 0 and the exit lift at 1, so the first extra object is
  // /objects/2 and a second door is /objects/3. The replace call overwrites the 9 characters of
  // "[2, 0, 2]"; extras come after the spawn point, so the offset found in a plain room() also
  // fits the longer text. The floor spans 0 to 10 m, which leaves [40, 0, 40] off it.
  const RuleCase cases[] = {
      {"a sound room", "Rule_O", room(), "", ""},
      {"a store stage needs no exit", "Rule_S",
       R"({"geometry": [{"type": "floor", "position": [5, -0.1, 5], "size": [10, 0.2, 10]}],
           "objects": [{"template": "spawn_point", "position": [2, 0, 2]}]})",
       "", ""},
      {"other stages do", "Rule_O",
       R"({"geometry": [{"type": "floor", "position": [5, -0.1, 5], "size": [10, 0.2, 10]}],
           "objects": [{"template": "spawn_point", "position": [2, 0, 2]}]})",
       "/objects", "needs an \"ExitLift\""},
      {"a boss stage needs its boss", "Rule_B", room(), "/objects", "needs a \"Boss\""},
      {"with one it is sound", "Rule_B", room(levelstest::kBoss), "", ""},
      {"an exit behind a wall", "Rule_O", sealed, "/objects/1/position",
       "cannot be reached from the spawn point"},
      {"a spawn point off the floor", "Rule_O",
       room(R"(, {"template": "coin", "position": [4, 0, 4]})")
           .replace(room().find("[2, 0, 2]"), 9, "[40, 0, 40]"),
       "/objects/0/position", "does not stand"},
      {"two spawn points", "Rule_O",
       room(R"(, {"template": "spawn_point", "position": [3, 0, 3]})"), "/objects/2", "at most 1"},
      {"a key for no door", "Rule_O",
       room(R"(, {"template": "key", "position": [4, 0, 4], "fields": {"opens": "A"}})"),
       "/objects/2/fields/opens", "no Door has the id \"A\""},
      {"a switch for no barrier", "Rule_O",
       room(R"(, {"template": "switch", "position": [4, 0, 4], "fields": {"opens": "B1"}})"),
       "/objects/2/fields/opens", "no Barrier has the id \"B1\""},
      {"two doors, one id", "Rule_O",
       room(R"(, {"template": "door", "position": [4, 0, 3], "fields": {"id": "A"}},
               {"template": "door", "position": [4, 0, 6], "fields": {"id": "A"}})"),
       "/objects/3/fields/id", "already has the id \"A\""},
      {"a patrol point in a wall", "Rule_O",
       room(
           R"(, {"template": "guard", "position": [4, 0, 4], "fields": {"patrol": [[4, 0, 4], [5, 0, 0]]}})"),
       "/objects/2/fields/patrol/1", "cannot be walked to"},
      {"a weapon name with a space", "Rule_O",
       room(R"(, {"template": "guard", "position": [4, 0, 4], "fields": {"weapon": "big gun"}})"),
       "/objects/2/fields/weapon", "not a name"},
      {"a boss without waypoints", "Rule_B",
       room(R"(, {"template": "boss", "position": [5, 0, 6]})"), "/objects/2/fields/waypoints",
       "required field is missing"},
      {"a coin box with its own pay", "Rule_O",
       room(R"(, {"template": "coin_box", "position": [4, 0, 4], "fields": {"coins": 12}})"),
       "/objects/2/fields/coins", "always pays 10"},
      {"a coin with a value", "Rule_O",
       room(R"(, {"template": "coin", "position": [4, 0, 4], "fields": {"value": 3}})"),
       "/objects/2/fields/value", "credits nothing"},
      {"a homing coin that is not a yes or no", "Rule_O",
       room(R"(, {"template": "coin", "position": [4, 0, 4], "fields": {"ismove": 1}})"),
       "/objects/2/fields/ismove", ""},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the folder so that the stage under test is its only one, then opens the content
    // again after writing, since many rows reuse the name Rule_O with different text.
    std::filesystem::remove_all(content.root() / "scenes");
    std::filesystem::create_directories(content.root() / "scenes");
    content.write(std::string("scenes/") + c.stage + ".json", c.text);
    StageContent::Open(content.root());
    auto r = StageContent::Loader()->prepare(c.stage);
    if (std::string(c.jsonPath).empty() && std::string(c.reasonPart).empty()) {
      EXPECT_TRUE(r.ok()) << r.errorText();
      continue;
    }
    // Stops the whole test if a faulty stage is accepted, as there would be no errors to search.
    ASSERT_FALSE(r.ok());
    bool found = false;
    for (const auto& e : r.errors()) {
      found =
          found || (e.jsonPath == c.jsonPath && e.reason.find(c.reasonPart) != std::string::npos);
    }
    EXPECT_TRUE(found) << r.errorText();
  }
}

}  // namespace
