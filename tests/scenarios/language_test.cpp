// The language a player plays in: the settings panel's third switch changes every text
// on show at once and keeps the choice for the next start; --lang plays one run in a
// language without storing it; a stored value the game does not know reads as Chinese.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/game_app.h"
#include "app/script_runner.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/services/game_text.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"
#include "support/temp_dir.h"

namespace {

// A game on `data`, started and run through `script`; the world stays open for a look.
class GameRun {
 public:
  GameRun(const std::filesystem::path& data, const std::string& language, const std::string& script)
      : runner_(app_, out_, err_) {
    AppOptions options = testOptions(data);
    options.language = language;
    EXPECT_TRUE(app_.openHeadless(options, err_)) << err_.str();
    ScriptParse parsed = parseScript(script);
    EXPECT_EQ(parsed.error, "");
    const std::size_t first = runner_.applyLeadingPrefs(parsed.lines);
    app_.start();
    EXPECT_EQ(runner_.run(parsed.lines, first), 0) << err_.str();
    app_.activate();
  }
  // The words on a label of the menu, or "<none>".
  std::string shown(const std::string& path) {
    eng::Object* o = app_.world().findByPath(path);
    const eng::Text* t = o ? o->get<eng::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  std::string stored() { return app_.prefs().getString(GameText::kPrefKey, "<unset>"); }
  // Each sign of the menu's progress strip as "letter/word under it", in stage order.
  std::vector<std::string> signs() {
    std::vector<std::string> out;
    eng::Object* row = app_.world().findByPath("Canvas/LevelStrip/Signs");
    if (!row) return out;
    for (eng::Transform* t : row->transform().children()) {
      eng::Object& sign = t->object();
      if (sign.isDestroyed()) continue;
      const eng::Object* letter = sign.find("Letter");
      const eng::Object* word = sign.find("Caption/Text");
      out.push_back((letter ? letter->get<eng::Text>()->text : "<none>") + "/" +
                    (word && word->activeInHierarchy() ? word->get<eng::Text>()->text : "<none>"));
    }
    return out;
  }

 private:
  GameApp app_;
  std::ostringstream out_, err_;
  ScriptRunner runner_;
};

const std::string kOpenSettings =
    std::string(kMenu) + "\n{\"toggle\": \"Setting\", \"on\": true}\n{\"wait\": 1.2}\n";

TEST(LanguageTest, TheSwitchChangesEveryTextAtOnceAndIsKeptForTheNextStart) {
  TempDir data;
  {
    GameRun run(data.path(), "", kOpenSettings);
    EXPECT_EQ(run.shown("Canvas/Menu/Btn_Start/Label"), "开始游戏");
    EXPECT_EQ(run.shown("Canvas/Menu/Language/Label"), "中文");
    EXPECT_EQ(run.stored(), "<unset>") << "nothing is stored before the player chooses";
  }
  {
    GameRun run(data.path(), "", kOpenSettings + "{\"click\": \"Language\"}\n");
    // The frame of the click: the menu, the settings and the host's captions all read
    // English, with nothing rebuilt.
    EXPECT_EQ(run.shown("Canvas/Menu/Btn_Start/Label"), "Start");
    EXPECT_EQ(run.shown("Canvas/Menu/Title"), "Quietus");
    EXPECT_EQ(run.shown("Canvas/Menu/Language/Label"), "English");
    EXPECT_EQ(run.shown("Canvas/Menu/openGame/Label"), "More games");
    EXPECT_EQ(run.stored(), "en");
  }
  {
    GameRun run(data.path(), "", kOpenSettings);
    EXPECT_EQ(run.shown("Canvas/Menu/Btn_Start/Label"), "Start") << "the choice was kept";
    EXPECT_EQ(run.shown("Canvas/Menu/Language/Label"), "English");
  }
  {
    GameRun run(data.path(), "", kOpenSettings + "{\"click\": \"Language\"}\n");
    EXPECT_EQ(run.shown("Canvas/Menu/Btn_Start/Label"), "开始游戏") << "and switched back";
    EXPECT_EQ(run.stored(), "zh");
  }
}

TEST(LanguageTest, OneRunsLanguageIsNotStoredAndAnUnknownStoredOneReadsAsChinese) {
  const struct {
    const char* name;
    const char* forRun;
    std::string script;
    const char* start;   // the menu's start button
    const char* stored;  // the preference afterwards
  } cases[] = {
      {"--lang en", "en", kOpenSettings, "Start", "<unset>"},
      {"--lang zh over a stored en", "zh", "{\"pref\": {\"Language\": \"en\"}}\n" + kOpenSettings,
       "开始游戏", "en"},
      {"a stored fr", "", "{\"pref\": {\"Language\": \"fr\"}}\n" + kOpenSettings, "开始游戏", "fr"},
      {"a stored number", "", "{\"pref\": {\"Language\": 1}}\n" + kOpenSettings, "开始游戏",
       "<unset>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    GameRun run(data.path(), c.forRun, c.script);
    EXPECT_EQ(run.shown("Canvas/Menu/Btn_Start/Label"), c.start);
    EXPECT_EQ(run.stored(), c.stored);
  }
}

// The strip over the menu of a later chapter says what each stage is: its letter and,
// under it, the word for it, in the run's language and again at once after a switch.
TEST(LanguageTest, TheStripsSignsNameTheirStagesInTheChosenLanguage) {
  const std::string toChapterOne = kToSecondChapter + "\n{\"wait\": 1}\n";
  const std::vector<std::string> english = {"S/Stage", "G/Gems", "$/Shop", "B/Boss"};
  const std::vector<std::string> chinese = {"关/关卡", "宝/宝石", "商/商店", "首/首领"};
  {
    TempDir data;
    GameRun run(data.path(), "en", toChapterOne);
    EXPECT_EQ(run.signs(), english);
  }
  TempDir data;
  GameRun run(data.path(), "",
              toChapterOne + "{\"toggle\": \"Setting\", \"on\": true}\n{\"wait\": 1.2}\n");
  EXPECT_EQ(run.signs(), chinese);
  TempDir other;
  GameRun switched(other.path(), "",
                   toChapterOne +
                       "{\"toggle\": \"Setting\", \"on\": true}\n"
                       "{\"wait\": 1.2}\n{\"click\": \"Language\"}\n");
  EXPECT_EQ(switched.signs(), english) << "rewritten where they stand";
}

}  // namespace
