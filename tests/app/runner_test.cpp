#include <gtest/gtest.h>

#include "app/script_runner.h"
#include "support/game_fixture.h"

namespace {

TEST(ScriptParseTest, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"{\"wait\": 1}\n{not json\n", "line 2: not valid JSON"},
      {"\n# comment\n{\"fly\": true}\n", "line 3: unknown command \"fly\""},
      {"{\"wait\": -1}\n", "line 1: \"wait\" must be a number of seconds from 0 to 86400"},
      {"{\"until\": {}}\n", "line 1: \"until\" needs a non-empty object of dump keys"},
      {"{\"until\": {\"GStat\": \"OnMenu\"}, \"tmeout\": 3}\n",
       "line 1: \"until\" does not know the key \"tmeout\""},
      {"{\"toggle\": \"Music\"}\n", "line 1: \"toggle\" needs \"on\": true or false"},
      {"{\"call\": \"System.format\"}\n", "line 1: \"call\" does not know \"System.format\""},
      {"{\"pref\": {\"coin\": 1.5}}\n",
       "line 1: \"pref\" value of \"coin\" must be an integer, a boolean or a string"},
      {"[1, 2]\n", "line 1: a script line must be a JSON object with one command"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseScript(c.script).error, c.error) << c.script;
}

TEST(ConditionTest, SubsetMatchingOfDumps) {
  const nlohmann::json state = {
      {"GStat", "OnMenu"}, {"screens", {"Menu", "Hud"}}, {"prefs", {{"coin", 5}, {"gem", 1}}}};
  struct Case {
    nlohmann::json condition;
    bool holds;
  };
  const Case cases[] = {
      {{{"GStat", "OnMenu"}}, true},      {{{"GStat", "OnGame"}}, false},
      {{{"prefs", {{"coin", 5}}}}, true}, {{{"prefs", {{"coin", 6}}}}, false},
      {{{"screens", {"Hud"}}}, true},     {{{"screens", {"Fail"}}}, false},
      {{{"missing", 1}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conditionHolds(c.condition, state), c.holds) << c.condition.dump();
}

TEST(ScriptRunTest, ExitCodesOfTheContract) {
  TempDir data;
  auto malformed = runScript("{\"wait\": 0.1}\n{\"wait\": \"soon\"}\n", testOptions(data.path()));
  EXPECT_EQ(malformed.exitCode, 2);
  EXPECT_NE(malformed.err.find("line 2"), std::string::npos);
  EXPECT_TRUE(malformed.dumps.empty()) << "nothing runs before a bad line is found";

  auto timeout = runScript("{\"until\": {\"GStat\": \"OnTask\"}, \"timeout\": 0.5}\n",
                           testOptions(data.path()));
  EXPECT_EQ(timeout.exitCode, 3);
  ASSERT_EQ(timeout.dumps.size(), 1u) << "the last state is printed";
  EXPECT_EQ(timeout.last()["GStat"], "OnMenu");
  EXPECT_NEAR(timeout.last()["time"].get<double>(), 0.5, 0.02);

  auto ok = runScript("{\"wait\": 1}\n{\"dump\": true}\n", testOptions(data.path()));
  EXPECT_EQ(ok.exitCode, 0);
  for (const char* key :
       {"GStat", "prefs", "screens", "popup", "toasts", "sounds_playing", "log"}) {
    EXPECT_TRUE(ok.last().contains(key)) << key;
  }
}

}  // namespace
