/*
 * Follows scripts from their text to the exit code. Parsing is tested on the error and lines that
 * parseScript returns, matching on a hand-made state, and running on whole scripts played in a
 * temporary data folder, where the exit code, the error text and the dumps are read. A script is
 * parsed in full before it plays, so a bad line ends with exit 2 and no dump. The other codes are
 * 0 for a finished script, 1 for one that cannot be read and 3 for a step that could not be
 * carried out.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/script_runner.h"
#include "support/game_fixture.h"

namespace {

TEST(ScriptParseTest, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    std::string script;
    std::string error;
  };
  // A misspelt key such as "tmeout" is refused, since ignoring it would quietly drop the limit the
  // script asked for. The row with the NUL passes a length because a string made from the bare
  // literal would end at that byte. 2147483648 and -2147483649 lie one step outside the 32-bit
  // range.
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
      // One command per line: a second one would be ignored.
      {"{\"click\": \"Btn_Start\", \"toggle\": \"Music\"}\n",
       "line 1: one command per line (\"click\" and \"toggle\" are two)"},
      {"{\"until\": {\"GStat\": \"OnMenu\"}, \"wait\": 1}\n",
       "line 1: one command per line (\"until\" and \"wait\" are two)"},
      {"{\"click\": \"Btn_Start\", \"on\": true}\n", "line 1: \"click\" takes no other keys"},
      {"{\"walk_to\": \"Key\", \"on\": true}\n",
       "line 1: \"walk_to\" does not know the key \"on\""},
      // The JSON parser would stop at the NUL and run the line's first half.
      {std::string("{\"wait\": 1}\0{\"wait\": 2}\n", 25), "line 1: a NUL byte inside the line"},
      // Unsigned values past INT64_MAX used to wrap to -1 and pass.
      {"{\"pref\": {\"coin\": 18446744073709551615}}\n",
       "line 1: \"pref\" value of \"coin\" is outside 32-bit integers"},
      {"{\"pref\": {\"coin\": 2147483648}}\n",
       "line 1: \"pref\" value of \"coin\" is outside 32-bit integers"},
      {"{\"pref\": {\"coin\": -2147483649}}\n",
       "line 1: \"pref\" value of \"coin\" is outside 32-bit integers"},
      // Echoed names are capped.
      {"{\"call\": \"" + std::string(1000, 'x') + "\"}\n",
       "line 1: \"call\" does not know \"" + std::string(80, 'x') + "...\""},
      {"{\"" + std::string(1000, 'y') + "\": 1}\n",
       "line 1: unknown command \"" + std::string(80, 'y') + "...\""},
  };
  for (const Case& c : cases) EXPECT_EQ(parseScript(c.script).error, c.error) << c.script;
}

// The largest and the smallest 32-bit integer; one step further either way is refused in the table
// above.
TEST(ScriptParseTest, PrefValuesAtTheEdgesOf32BitsAreKept) {
  const ScriptParse p =
      parseScript("{\"pref\": {\"coin\": 2147483647, \"gem\": -2147483648, \"s\": \"x\"}}\n");
  ASSERT_EQ(p.error, "");
  // Three values in one "pref" object are still one command, so one line.
  ASSERT_EQ(p.lines.size(), 1u);
}

TEST(ScriptParseTest, NestingIsLimitedBeforeAnythingRecursesIntoIt) {
  // The object around "until" is a level of its own, so nested(n) is n + 1 levels deep. With the
  // limit of 32, nested(31) has exactly 32 and passes, while nested(32) has 33 and is refused.
  auto nested = [](int levels) {
    std::string s = "{\"until\": ";
    for (int i = 0; i < levels; ++i) s += "{\"a\": ";
    s += "1";
    for (int i = 0; i < levels; ++i) s += "}";
    return s + "}\n";
  };
  EXPECT_EQ(parseScript(nested(kMaxScriptNesting - 1)).error, "");
  EXPECT_EQ(parseScript(nested(kMaxScriptNesting)).error, "line 1: nested deeper than 32 levels");
  // Brackets inside strings do not count.
  EXPECT_EQ(parseScript("{\"click\": \"" + std::string(100, '[') + "\\\"\"}\n").error, "");

  // 100,000 levels overflowed the stack when the timed-out condition was printed.
  TempDir data;
  // Goes through the whole run and not just the parser, to show that the depth is refused before
  // later code walks the condition.
  auto r = runScript(nested(100000), testOptions(data.path()));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 1: nested deeper than 32 levels"), std::string::npos) << r.err;
}

TEST(ConditionTest, SubsetMatchingOfDumps) {
  // In nlohmann's initializer lists, pairs that start with a string make an object and other lists
  // an array, so "screens" is an array while "prefs" is an object.
  const nlohmann::json state = {
      {"GStat", "OnMenu"}, {"screens", {"Menu", "Hud"}}, {"prefs", {{"coin", 5}, {"gem", 1}}}};
  struct Case {
    nlohmann::json condition;
    bool holds;
  };
  // What the condition leaves out does not matter: coin 5 holds with gem present, and ["Hud"]
  // holds although "Menu" is showing too. A value that differs or a key the state lacks makes the
  // condition false.
  const Case cases[] = {
      {{{"GStat", "OnMenu"}}, true},      {{{"GStat", "OnGame"}}, false},
      {{{"prefs", {{"coin", 5}}}}, true}, {{{"prefs", {{"coin", 6}}}}, false},
      {{{"screens", {"Hud"}}}, true},     {{{"screens", {"Fail"}}}, false},
      {{{"missing", 1}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conditionHolds(c.condition, state), c.holds) << c.condition.dump();
}

// The three runs share one data folder, and each gets a result of its own.
TEST(ScriptRunTest, ExitCodesOfTheContract) {
  TempDir data;
  auto malformed = runScript("{\"wait\": 0.1}\n{\"wait\": \"soon\"}\n", testOptions(data.path()));
  EXPECT_EQ(malformed.exitCode, 2);
  EXPECT_NE(malformed.err.find("line 2"), std::string::npos);
  EXPECT_TRUE(malformed.dumps.empty()) << "nothing runs before a bad line is found";

  // Nothing in this script leaves the menu, so the condition cannot come true and the time limit
  // ends the run.
  auto timeout = runScript("{\"until\": {\"GStat\": \"OnTask\"}, \"timeout\": 0.5}\n",
                           testOptions(data.path()));
  EXPECT_EQ(timeout.exitCode, 3);
  // The script has no dump command; this one comes from the timeout.
  ASSERT_EQ(timeout.dumps.size(), 1u) << "the last state is printed";
  EXPECT_EQ(timeout.last()["GStat"], "OnMenu");
  // The tolerance is a little more than one frame of 1/60 s, about 0.0167 s.
  EXPECT_NEAR(timeout.last()["time"].get<double>(), 0.5, 0.02);

  auto ok = runScript("{\"wait\": 1}\n{\"dump\": true}\n", testOptions(data.path()));
  EXPECT_EQ(ok.exitCode, 0);
  for (const char* key :
       {"GStat", "prefs", "screens", "popup", "toasts", "sounds_playing", "log"}) {
    EXPECT_TRUE(ok.last().contains(key)) << key;
  }
}

TEST(ScriptRunTest, ScriptsThatCannotBeReadExitOneWithTheReason) {
  TempDir data;
  AppOptions o = testOptions(data.path());
  std::ostringstream out, err;
  o.scriptFile = data.path().string();  // a folder read as an empty script ran nothing, exit 0
  EXPECT_EQ(runScriptFile(o, out, err), 1);
  EXPECT_NE(err.str().find("it is a folder"), std::string::npos) << err.str();
  o.scriptFile = (data.path() / "missing.jsonl").string();
  EXPECT_EQ(runScriptFile(o, out, err), 1);
  EXPECT_NE(err.str().find("cannot read script"), std::string::npos) << err.str();
  // Both failed runs leave standard output empty; the reason goes to the error stream.
  EXPECT_EQ(out.str(), "");
}

// The line is well formed, so it passes the parser and fails only when the click is tried: exit 3,
// not 2. The 10 MiB name must not be copied whole into the message.
TEST(ScriptRunTest, AHugeNameIsEchoedShort) {
  TempDir data;
  const std::string name(10 * 1024 * 1024, 'n');
  auto r = runScript("{\"click\": \"" + name + "\"}\n", testOptions(data.path()));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("cannot click \"" + std::string(80, 'n') + "...\""), std::string::npos);
  EXPECT_LT(r.err.size(), 1000u);
}

// A channel code of any bytes reaches the dump's log and the facade's channel; the dump
// used to throw on them and abort the run.
TEST(ScriptRunTest, InvalidUtf8FromTheCommandLineIsReplacedInDumps) {
  TempDir data;
  AppOptions o = testOptions(data.path());
  // The literal is split because a hex escape takes every hex digit that follows: "\xfe10" would
  // be read as one oversized escape. The expected text below is split for the same reason.
  o.channel =
      "\xff\xfe"
      "10";
  auto r =
      runScript("{\"until\": {\"screens\": [\"Menu\"]}}\n{\"wait\": 0.1}\n{\"dump\": true}\n", o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << "the dump is valid JSON";
  // Each invalid byte becomes its own replacement character, EF BF BD in UTF-8, so two bytes in
  // give two characters out, and the "10" after them is kept.
  EXPECT_EQ(r.last()["ads"]["channel"],
            "\xEF\xBF\xBD\xEF\xBF\xBD"
            "10");
}

}  // namespace

// Waits shorter than a frame add up: N waits of S seconds advance N x S to within half a
// frame (they used to round each wait alone: a thousand waits of 0.001 s advanced nothing,
// a thousand of 0.02 s advanced 16.7 s).
TEST(ScriptRunTest, WaitsCarryWhatDoesNotFillAFrame) {
  struct Case {
    double seconds;
    int count;
  };
  // At 60 frames a second, 0.02 s is 1.2 frames, so the fraction must be carried: 1000 such waits
  // make 1200 frames, not 1000. A wait of 0.3 s is 18 whole frames and leaves nothing to carry.
  // The last case ends between frames, at 8.3583 s or about 501.5 frames.
  const Case cases[] = {{0.001, 1000}, {0.02, 1000}, {0.005, 700}, {0.3, 20}, {0.0251, 333}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " waits of " + std::to_string(c.seconds));
    // Half a second is exactly 30 frames, so no remainder is left over when the first dump marks
    // the starting time.
    std::string script = "{\"wait\": 0.5}\n{\"dump\": true}\n";
    for (int i = 0; i < c.count; ++i) script += "{\"wait\": " + std::to_string(c.seconds) + "}\n";
    script += "{\"dump\": true}\n";
    TempDir data;
    AppOptions o = testOptions(data.path());
    o.skipBoot = true;
    const ScriptResult r = runScript(script, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const double advanced = r.dumps[1]["time"].get<double>() - r.dumps[0]["time"].get<double>();
    // Half a frame plus a millisecond is about 0.0093 s, so being off by one whole frame, 0.0167
    // s, already fails.
    EXPECT_NEAR(advanced, c.count * c.seconds, 0.5 / 60.0 + 1e-3);
  }
}
