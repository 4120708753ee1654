// `quietus --check-content`: the shipped content is sound, and a broken copy is
// reported fault by fault with file, JSON path and reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/content_check.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An error a faulty copy of the content must report: its file (relative to the copy),
// its JSON path and a part of its reason.
struct WantedError {
  std::string file, jsonPath, reasonPart;
};
// Whether an empty wanted path asks for the whole-file error only or for any path.
enum class PathWhenEmpty { Exact, Any };

void expectReported(const ContentReport& report, const fs::path& copy,
                    const std::vector<WantedError>& wants,
                    PathWhenEmpty emptyPath = PathWhenEmpty::Exact) {
  for (const WantedError& w : wants) {
    const bool anyPath = emptyPath == PathWhenEmpty::Any && w.jsonPath.empty();
    bool found = false;
    for (const eng::AssetError& e : report.errors) {
      found =
          found || (e.file == (copy / w.file).string() && (anyPath || e.jsonPath == w.jsonPath) &&
                    e.reason.find(w.reasonPart) != std::string::npos);
    }
    EXPECT_TRUE(found) << w.file << " " << w.jsonPath << " " << w.reasonPart << "\n"
                       << eng::describe(report.errors);
  }
}

#ifndef QUIETUS_BINARY
#define QUIETUS_BINARY "quietus"
#endif

// The shipped content is checked twice: once through the program, for its exit status and printed
// text, and once in this process, for the counts that the text check does not look at.
TEST(CheckContentTest, TheShippedContentIsSound) {
  // popen in "r" mode captures standard output only, so the redirect is what brings error text
  // into the failure messages below.
  const std::string cmd = std::string(QUIETUS_BINARY) + " --check-content 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose returns a wait status rather than the plain exit code, but it is 0 exactly when the
  // command exited normally with code 0, which is the one case accepted here.
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("no faults"), std::string::npos) << output;

  const ContentReport report = checkContent(contentDir());
  EXPECT_TRUE(report.ok()) << eng::describe(report.errors);
  // The lower bounds keep an error-free report from passing when the check found little or nothing
  // to look at.
  EXPECT_GE(report.stages, 10);
  EXPECT_GE(report.templates, 10);
  EXPECT_GE(report.skeletons, 1);
}

TEST(CheckContentTest, EveryFaultOfABrokenCopyIsNamedAndTheExitCodeSaysSo) {
  TempDir dir;
  const fs::path copy = dir.path() / "content";
  fs::copy(contentDir(), copy, fs::copy_options::recursive);
  // One fault of each sort, in different files.
  replaceIn(copy / "data/LevelSceneNames.json", "\"Level_05_O\"", "\"Level_99_O\"");
  replaceIn(copy / "templates/key.json", "\"visual\"",
            "\"fields\": {\"opens\": \"no id\"}, \"visual\"");
  replaceIn(copy / "scenes/Level_01_O.json", "\"size\": [14, 0.2, 10]", "\"size\": [14, 0.2]");
  replaceIn(copy / "scenes/Level_07_B.json", "[5, 0, 9]", "[8, 0, 11]");  // inside a pillar
  std::ofstream(copy / "data/Broken.json") << "{\"a\": }";
  fs::copy_file(copy / "scenes/Level_06_G.json", copy / "scenes/Main.json");
  replaceIn(copy / "scenes/Main.json", "\"name\": \"Level_06_G\"", "\"name\": \"Main\"");
  fs::remove(copy / "templates/dart.json");  // a weapon's projectile
  replaceIn(copy / "scenes/Level_04_O.json", "\"fields\": {\"patrol\": [[4, 0, 3]",
            "\"fields\": {\"weapon\": \"Knife\", \"patrol\": [[4, 0, 3]");  // not a weapon
  // A chest picture the game does not paint, and a second skeleton with a bone whose
  // parent comes after it.
  replaceIn(copy / "skeletons/chest.json", "\"chest_lvse_body\"", "\"chest_blue_body\"");
  fs::copy_file(copy / "skeletons/chest.json", copy / "skeletons/spare.json");
  replaceIn(copy / "skeletons/spare.json", "{\"name\": \"lid\", \"parent\": \"body\"",
            "{\"name\": \"lid\", \"parent\": \"sparkle_b\"");

  const ContentReport report = checkContent(copy);
  ASSERT_FALSE(report.ok());
  expectReported(
      report, copy,
      {
          {"data/LevelSceneNames.json", "/LevelItems/1/Scenes/0", "not a stage file"},
          {"templates/key.json", "/fields/opens", "is not a name"},
          {"scenes/Level_01_O.json", "/geometry/0/size", "expected 3 numbers, found 2"},
          {"scenes/Level_07_B.json", "/objects/3/fields/waypoints/0", "cannot be walked to"},
          {"data/Broken.json", "", "malformed JSON at line 1"},
          {"scenes/Main.json", "", "the name of a built-in scene"},
          {"templates/dart.json", "", "projectile of Weap121"},
          {"scenes/Level_04_O.json", "/objects/3/fields/weapon", "is not a weapon"},
          {"skeletons/chest.json", "/skins/lvse/body/body/image", "no image \"chest_blue_body\""},
          {"skeletons/spare.json", "/bones/4/parent", "no bone \"sparkle_b\" before this one"},
      },
      PathWhenEmpty::Any);

  AppOptions options;
  options.contentDir = copy.string();
  std::ostringstream out, err;
  EXPECT_EQ(runContentCheck(options, out, err), 1);
  EXPECT_NE(err.str().find((copy / "templates/key.json").string() + ": /fields/opens: "),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find(std::to_string(report.errors.size()) + " faults"), std::string::npos)
      << out.str();

  options.contentDir = (dir.path() / "nowhere").string();
  EXPECT_EQ(runContentCheck(options, out, err), 1);
}

// The parts the fuzz targets call one file at a time find the same faults as the whole check.
TEST(CheckContentTest, OneStageAndTheDataAssetsAreCheckedOnTheirOwn) {
  EXPECT_EQ(checkStage(contentDir(), "Level_07_B"), eng::AssetErrors{});
  EXPECT_EQ(checkDataAssets(contentDir()), eng::AssetErrors{});

  TempDir dir;
  const fs::path copy = dir.path() / "content";
  fs::copy(contentDir(), copy, fs::copy_options::recursive);
  replaceIn(copy / "scenes/Level_07_B.json", "[5, 0, 9]", "[8, 0, 11]");  // inside a pillar
  replaceIn(copy / "data/LevelSceneNames.json", "\"Level_05_O\"", "\"Level_99_O\"");
  // Both faults sit in the same copy. Exactly one error from each call shows that the stage check
  // does not report the data fault, nor the data check the stage fault.
  const eng::AssetErrors stage = checkStage(copy, "Level_07_B");
  ASSERT_EQ(stage.size(), 1u) << eng::describe(stage);
  EXPECT_EQ(stage[0].jsonPath, "/objects/3/fields/waypoints/0");
  const eng::AssetErrors data = checkDataAssets(copy);
  ASSERT_EQ(data.size(), 1u) << eng::describe(data);
  EXPECT_EQ(data[0].jsonPath, "/LevelItems/1/Scenes/0");
  EXPECT_FALSE(checkStage(copy, "Level_99_O").empty()) << "no such stage file";
}

TEST(CheckContentTest, TheChestNeedsItsSkinsAndAnimations) {
  TempDir dir;
  const fs::path copy = dir.path() / "content";
  fs::copy(contentDir(), copy, fs::copy_options::recursive);
  // Only the key changes, so the animation's data is still there but cannot be found under the
  // name the check requires.
  replaceIn(copy / "skeletons/chest.json", "\"dakai\":", "\"open\":");
  ContentReport report = checkContent(copy);
  ASSERT_FALSE(report.ok());
  // This reads the first error, so the test also depends on no other fault being reported ahead of
  // this one.
  EXPECT_EQ(report.errors[0].jsonPath, "/animations") << eng::describe(report.errors);
  EXPECT_NE(report.errors[0].reason.find("\"dakai\""), std::string::npos);

  fs::remove(copy / "skeletons/chest.json");
  report = checkContent(copy);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.errors[0].file, (copy / "skeletons/chest.json").string());
  EXPECT_EQ(report.errors[0].reason, "file not found");
}

}  // namespace

namespace {

// The prize table is refused whole for each fault that would break a draw or a
// purchase, with the file, the JSON path and the reason.
TEST(CheckContentTest, BadPrizeDataIsRefusedWithItsPathAndReason) {
  struct Case {
    std::string from, to;  // the edit of the shipped table
    std::string jsonPath, reasonPart;
  };
  // The code_ edits each break one rule: two entries are too few for three reels, and in the
  // others the bad entry is the third, hence /code_/2. For the repeated 4 that is the second
  // occurrence, and likewise the duplicate Darts is reported at row 7, the later one.
  const Case cases[] = {
      {"\"code_\": [3, 4, 5, 6, 8, 9]", "\"code_\": [4, 5]", "/code_", "the 3 reels need"},
      {"\"code_\": [3, 4, 5, 6, 8, 9]", "\"code_\": [3, 4, 12]", "/code_/2", "has no row"},
      {"\"code_\": [3, 4, 5, 6, 8, 9]", "\"code_\": [3, 4, 7]", "/code_/2", "has no action"},
      {"\"code_\": [3, 4, 5, 6, 8, 9]", "\"code_\": [3, 4, 4]", "/code_/2", "listed twice"},
      {"\"PropQua\": \"Blue\", \"PropPrice\": 200", "\"PropQua\": \"Blue\", \"PropPrice\": -1",
       "/propsconfiguration/4/PropPrice", "outside"},
      {"\"PropLogo\": \"prop_Darts\"", "\"PropLogo\": \"darts.png\"",
       "/propsconfiguration/4/PropLogo", "not an icon"},
      {"{\"PropName\": \"Beads\"", "{\"PropName\": \"Darts\"", "/propsconfiguration/7/PropName",
       "already has a row"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the edits from piling up. Several cases replace the same
    // shipped code_ text, which would no longer be there after the first edit.
    TempDir dir;
    const fs::path copy = dir.path() / "content";
    fs::copy(contentDir(), copy, fs::copy_options::recursive);
    replaceIn(copy / "data/Propsconfiguration.json", c.from, c.to);
    const ContentReport report = checkContent(copy);
    bool found = false;
    for (const eng::AssetError& e : report.errors) {
      found =
          found || (e.file == (copy / "data/Propsconfiguration.json").string() &&
                    e.jsonPath == c.jsonPath && e.reason.find(c.reasonPart) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.to << "\n" << eng::describe(report.errors);
  }
}

TEST(CheckContentTest, LayoutFaultsAndElementsTheGameWiresAreNamedWithFileAndPath) {
  TempDir dir;
  const fs::path copy = dir.path() / "content";
  fs::copy(contentDir(), copy, fs::copy_options::recursive);
  replaceIn(copy / "ui/Menu.json", "\"kind\": \"button\", \"name\": \"Btn_Start\"",
            "\"kind\": \"buton\", \"name\": \"Btn_Start\"");
  replaceIn(copy / "ui/GameHud.json", "\"position\": [540, 1100]", "\"position\": [540, 1e9]");
  replaceIn(copy / "ui/WeaponScreen.json", "\"onClick\": \"onMenu\"", "\"onClick\": \"onLottery\"");
  replaceIn(copy / "ui/FailScreen.json", "\"name\": \"Btn_Revive\"", "\"name\": \"Btn_Rivive\"");
  replaceIn(
      copy / "ui/OverlayCanvas.json",
      R"({"kind": "label", "name": "Text", "text": "", "position": [450, 80], "size": [860, 140],
     "fontSize": 50})",
      R"({"kind": "group", "name": "Text", "position": [450, 80], "size": [860, 140]})");
  replaceIn(copy / "ui/LoadingCanvas.json", "\"anchor\": \"stretch\"", "\"anchor\": \"full\"");
  replaceIn(copy / "ui/TaskScreen.json", "\"name\": \"Title\"", "\"name\": \"Sheet\"");
  replaceIn(copy / "ui/CompateScreen.json", "\"color\": [0.08, 0.09, 0.12, 0.92]",
            "\"color\": [0.08, 0.09, 1.12, 0.92]");
  fs::remove(copy / "ui/Sign.json");
  std::ofstream(copy / "ui/Extra.json") << R"({"kind": "screen", "children": [{"kind": "label",
      "name": "A", "size": [1, 1]}]})";
  std::ofstream(copy / "ui/bad name.json") << "{}";

  const ContentReport report = checkContent(copy);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.layouts, 17);  // the shipped files, one removed, two added
  const std::vector<WantedError> wants = {
      {"ui/Menu.json", "/children/1/kind", "unknown element kind \"buton\""},
      {"ui/GameHud.json", "/children/1/position/1", "is outside"},
      {"ui/WeaponScreen.json", "/children/2/onClick", "unknown click operation \"onLottery\""},
      {"ui/FailScreen.json", "", "the game wires \"Btn_Revive\", which the file does not have"},
      {"ui/OverlayCanvas.json", "", "the game wires \"Tips/Text\" as a label, not a group"},
      {"ui/LoadingCanvas.json", "/children/0/anchor", "unknown anchor \"full\""},
      {"ui/TaskScreen.json", "/children/1/name", "duplicate name \"Sheet\""},
      {"ui/CompateScreen.json", "/children/0/color/2", "is outside [0, 1]"},
      {"ui/Sign.json", "", "file not found"},
      {"ui/Extra.json", "/children/0/fontSize", "required field is missing"},
      {"ui/bad name.json", "", "not a valid layout name"},
  };
  expectReported(report, copy, wants);
  EXPECT_EQ(report.errors.size(), std::size(wants)) << eng::describe(report.errors);
}

// The texts of each language: a key a language lacks, a key nothing names, a layout's key
// and a tip that no language holds, a malformed file and a language the game does not
// offer, each named by file and key; the shipped texts have none of these.
TEST(CheckContentTest, TextFaultsNameTheFileAndTheKey) {
  EXPECT_TRUE(checkContent(contentDir()).ok());
  TempDir dir;
  const fs::path copy = dir.path() / "content";
  fs::copy(contentDir(), copy, fs::copy_options::recursive);
  // en lacks a key the pause layout names; zh holds one nothing names.
  replaceIn(copy / "text/en.json", "\"Pause.Continue\": \"Continue\",", "");
  replaceIn(copy / "text/zh.json", "\"Pause.Continue\": \"继续\",",
            "\"Pause.Continue\": \"继续\", \"Pause.Nothing\": \"无\",");
  // A layout and a tip name keys no language holds.
  replaceIn(copy / "ui/PostScreen.json", "\"textKey\": \"Roster.Title\"",
            "\"textKey\": \"Roster.Heading\"");
  replaceIn(copy / "data/LoadingTips.json", "\"Tip.8\"", "\"Tip.9\"");
  // A boss stage names its boss by a key no language holds, another by no boss name's key.
  replaceIn(copy / "scenes/Level_07_B.json", "\"name\": \"Boss.0\"", "\"name\": \"Boss.9\"");
  replaceIn(copy / "scenes/Level_11_B.json", "\"name\": \"Boss.2\"", "\"name\": \"Prize.Darts\"");
  std::ofstream(copy / "text/fr.json") << R"({"language": "fr", "texts": {}})";

  const ContentReport report = checkContent(copy);
  expectReported(
      report, copy,
      {
          {"text/en.json", "/texts/Pause.Continue", "missing: the key"},
          {"text/zh.json", "/texts/Pause.Nothing", "unused"},
          {"text/en.json", "/texts/Roster.Heading", "PostScreen.json"},
          {"text/zh.json", "/texts/Roster.Heading", "PostScreen.json"},
          {"text/zh.json", "/texts/Roster.Title", "unused"},
          {"text/en.json", "/texts/Tip.9", "LoadingTips.json"},
          {"text/en.json", "/texts/Tip.8", "unused"},
          {"text/fr.json", "", "not a language the game offers"},
          {"text/en.json", "/texts/Boss.9", "Level_07_B.json"},
          {"text/zh.json", "/texts/Boss.9", "Level_07_B.json"},
          {"scenes/Level_11_B.json", "/objects/15/fields/name", "not the text key of a boss name"},
      });
  // en and zh lose Roster.Title's use and Tip.8's (4), both gain the three unknown keys
  // (6), en lacks one and zh holds one extra (2), the stray language (1), and the stage
  // whose boss is named by another kind of text (1).
  EXPECT_EQ(report.errors.size(), 14u) << eng::describe(report.errors);

  // A file that does not read is refused whole, with the field at fault.
  replaceIn(copy / "text/en.json", "\"language\": \"en\"", "\"language\": \"english\"");
  const ContentReport broken = checkContent(copy);
  bool named = false;
  for (const eng::AssetError& e : broken.errors)
    named = named || (e.file == (copy / "text/en.json").string() && e.jsonPath == "/language");
  EXPECT_TRUE(named) << eng::describe(broken.errors);
}

}  // namespace

// A file the game needs that is a folder, or is missing, is a fault of the checker, and a
// headless run on that content stops with exit 1 and the reason instead of playing on
// (before, the checker said "no faults" for a folder and the bot hung on the first
// lottery).
TEST(CheckContentTest, ANeededFileThatIsAFolderIsAFaultAndAHeadlessRunStopsOnIt) {
  struct Case {
    const char* file;
    bool folder;          // replaced by a folder, else removed
    const char* reason;   // the checker's reason at the file
    const char* refusal;  // part of what the headless run names
  };
  const Case cases[] = {
      {"ui/Lotter.json", true, "is a folder, not a file", "the layout \"Lotter\" was refused"},
      {"skeletons/chest.json", true, "is a folder, not a file", "the chest's skeleton"},
      {"data/LevelSceneNames.json", true, "is a folder, not a file", "LevelSceneNames"},
      {"data/Propsconfiguration.json", true, "is a folder, not a file", "the prize table"},
      {"ui/Lotter.json", false, "file not found", "the layout \"Lotter\" was refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.folder ? " as a folder" : " missing"));
    TempDir dir;
    const fs::path copy = dir.path() / "content";
    fs::copy(contentDir(), copy, fs::copy_options::recursive);
    fs::remove(copy / c.file);
    if (c.folder) fs::create_directory(copy / c.file);

    const ContentReport report = checkContent(copy);
    const eng::AssetError want{(copy / c.file).string(), "", c.reason};
    EXPECT_EQ(std::count(report.errors.begin(), report.errors.end(), want), 1)
        << eng::describe(report.errors);

    TempDir data;
    AppOptions options = testOptions(data.path());
    options.contentDir = copy.string();
    // To the menu, into the first stage and its lottery: every piece a first stage needs.
    auto r = runScript(R"({"wait": 6}
{"click": "Btn_Start"}
{"wait": 4}
{"dump": true})",
                       options);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("content was refused"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
  }
}

// The shipped stages place the coins the game has: burst coins on two stages or more and
// homing coins on at least one, so both behaviours are played and not only tested.
TEST(CheckContentTest, TheShippedStagesPlaceBurstCoinsAndHomingCoins) {
  const auto kindOf = [](const std::string& templ) {
    std::ifstream in(contentDir() / "templates" / (templ + ".json"));
    const nlohmann::json t = nlohmann::json::parse(in, nullptr, false);
    return std::make_pair(t.value("kind", std::string()),
                          t.value("fields", nlohmann::json::object()).value("ismove", false));
  };
  int burstStages = 0, homingStages = 0;
  for (const auto& entry : fs::directory_iterator(contentDir() / "scenes")) {
    std::ifstream in(entry.path());
    const nlohmann::json stage = nlohmann::json::parse(in, nullptr, false);
    bool burst = false, homing = false;
    for (const auto& o : stage["objects"]) {
      const auto [kind, templateHoming] = kindOf(o["template"].get<std::string>());
      const bool ismove =
          o.value("fields", nlohmann::json::object()).value("ismove", templateHoming);
      burst = burst || kind == "BurstCoin";
      homing = homing || (kind == "Coin" && ismove);
    }
    burstStages += burst ? 1 : 0;
    homingStages += homing ? 1 : 0;
  }
  EXPECT_GE(burstStages, 2);
  EXPECT_GE(homingStages, 1);
}

// The window plays on around a refused layout: with the lottery's file a folder, starting
// a stage passes the lottery (it has no way off) instead of holding the player on it.
// Played as the window steps, which does not stop on a refusal.
TEST(CheckContentTest, TheWindowPassesALotteryWhoseLayoutWasRefused) {
  TempDir dir;
  const fs::path copy = dir.path() / "content";
  fs::copy(contentDir(), copy, fs::copy_options::recursive);
  fs::remove(copy / "ui/Lotter.json");
  fs::create_directory(copy / "ui/Lotter.json");
  TempDir data;
  AppOptions options = testOptions(data.path());
  options.contentDir = copy.string();
  GameApp app;
  std::ostringstream out, err;
  ASSERT_TRUE(app.openHeadless(options, err)) << err.str();
  ScriptRunner runner(app, out, err);
  runner.setStepper([&app] {
    app.frame(GameApp::kHeadlessFrame);
    return true;
  });
  app.start();
  const ScriptParse script =
      parseScript(R"({"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10}
{"click": "Btn_Start"}
{"until": {"GStat": "OnGame"}, "timeout": 3}
)");
  ASSERT_EQ(script.error, "");
  EXPECT_EQ(runner.run(script.lines), 0) << err.str();
  EXPECT_NE(app.contentRefusal().find("the layout \"Lotter\" was refused"), std::string::npos);
}
