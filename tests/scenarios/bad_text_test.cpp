// Stage files whose faults quote bytes that are not UTF-8 (a raw byte a parse error
// shows, a string cut in the middle of a character) are refused with a readable reason:
// the run goes on and its dumps stay valid JSON.
#include <gtest/gtest.h>

#include "engine/core/utf8.h"
#include "support/game_fixture.h"

namespace {

// `stage` with a byte that is no JSON and no UTF-8 before its last brace.
std::string withRawByte(std::string stage) {
  stage.insert(stage.rfind('}'), ", \xff");
  return stage;
}

TEST(BadTextTest, AStageRefusedForTextThatIsNotUtf8LeavesTheRunAndItsDumpsWhole) {
  const std::string spawn =
      R"({"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 2]})";
  // The quoted text is cut after 40 bytes: after the quote, "a" and 12 characters of 3
  // bytes, that is inside the 13th.
  std::string han = "a";
  for (int i = 0; i < 20; ++i) han += "\xE9\x87\x91";
  struct Case {
    const char* what;
    std::string stage;
    std::string reason;  // found in the log, cut on a character
  };
  const Case cases[] = {
      {"a raw byte the parser quotes",
       withRawByte(walledRoom("Test_Bad_O", 8, 8, "[" + spawn + "]")), "malformed JSON"},
      {"a long string where a position belongs",
       walledRoom(
           "Test_Bad_O", 8, 8,
           "[" + spawn + R"(, {"template": "coin", "name": "C", "position": ")" + han + "\"}]"),
       "found a string (\"" + han.substr(0, 1 + 12 * 3) + "...)"},
  };
  for (const Case& c : cases) {
    TestContent content({{"Test_Bad_O", c.stage}}, {{"Test_Bad_O"}});
    TempDir data;
    auto r = runScript(R"({"until": {"screens": ["Menu"]}, "timeout": 10}
{"wait": 0.5}
{"dump": true}
)",
                       content.options(data.path()));
    // The run stops on the refused stage (exit 1), with the reason and the last state.
    ASSERT_EQ(r.exitCode, 1) << c.what << "\n" << r.err;
    EXPECT_EQ(eng::validUtf8(r.err), r.err) << c.what;
    EXPECT_NE(r.err.find("stage \"Test_Bad_O\" was refused"), std::string::npos) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << c.what << ": the dump is valid JSON";
    EXPECT_EQ(r.last()["stage"], nullptr) << c.what << ": the stage is refused";
    std::string log;
    for (const auto& line : r.last()["log"]) log += line.get<std::string>() + "\n";
    EXPECT_NE(log.find(c.reason), std::string::npos) << c.what << "\n" << log;
    EXPECT_EQ(eng::validUtf8(log), log) << c.what;
  }
}

}  // namespace
