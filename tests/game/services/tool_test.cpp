/*
 * Checks the log format, the direction angle, the delayed action and the per-class instance lookup
 * against small hand-made inputs. The tests that log, wait or look up an instance build their own
 * world, so nothing carries over between them. Time passes only through explicit world steps of
 * 1/60 s, which makes the frame in which a delayed action runs exact.
 */
#include "game/services/tool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/services/game_instant.h"
#include "support/quiet_log.h"

namespace {

TEST(ToolTest, LogLinesCarryTheCallerAndTheLevel) {
  const QuietLog quiet;
  eng::World world;  // a game of its own: its log switch and its log ring
  struct Case {
    Tool::LogType type;
    std::string ob;
    std::string line;
    eng::LogLevel level;
  };
  const Case cases[] = {
      {Tool::LogType::Normal, "Player", "I hello         [消息来自于：Player]",
       eng::LogLevel::Info},
      {Tool::LogType::Warning, "Player", "W hello         [消息来自于：Player]",
       eng::LogLevel::Warning},
      {Tool::LogType::Exception, "Player", "E [异常消息]hello         [消息来自于：Player]",
       eng::LogLevel::Error},
      {Tool::LogType::Error, "", "E hello         [消息来自于：]", eng::LogLevel::Error},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the count of one below belongs to this call alone.
    eng::Log::clear();
    Tool::Log(c.ob, "hello", c.type);
    ASSERT_EQ(eng::Log::countAt(c.level), 1u);
    EXPECT_EQ(eng::Log::recent(1)[0], c.line);
  }
  eng::Log::clear();
  Tool::Log("x", "y", static_cast<Tool::LogType>(9));
  EXPECT_TRUE(eng::Log::recent(5).empty()) << "an unknown type writes nothing";
  // The switch is returned by reference and set by assignment; it is turned back on before the
  // check, so the rest of the test runs with logging enabled.
  Tool::isOutputLog() = false;
  Tool::Log("x", "y", Tool::LogType::Error);
  Tool::isOutputLog() = true;
  EXPECT_TRUE(eng::Log::recent(5).empty()) << "logging off writes nothing";
}

// The expected angles are those of start minus end in the x-y plane: from (0,0) to (1,0) the
// difference is (-1,0), which gives 180. The pair with z of 5 and -3 still gives 45, so z plays no
// part.
TEST(ToolTest, DirectionTable) {
  struct Case {
    glm::vec3 start, end;
    float degrees;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, 180}, {{0, 0, 0}, {0, 1, 0}, -90}, {{0, 1, 0}, {0, 0, 0}, 90},
      {{1, 0, 0}, {0, 0, 0}, 0},   {{1, 1, 5}, {0, 0, -3}, 45}, {{-1, -1, 0}, {0, 0, 0}, -135},
  };
  for (const Case& c : cases) EXPECT_NEAR(Tool::Direction(c.start, c.end), c.degrees, 1e-3);
  // The points differ in z only, so the x-y difference is zero and has no angle.
  EXPECT_TRUE(std::isnan(Tool::Direction({2, 3, 0}, {2, 3, 9}))) << "coinciding points";
}

struct Host : eng::Component {};

TEST(ToolTest, DelayRunsItsActionInALaterFrameAfterItsTime) {
  eng::World world;
  Host& host = world.createObject("h").add<Host>();
  world.step(1.0f / 60);
  int ran = 0;
  host.startSequence(Tool::Delay(
      &host.object(), [&] { ++ran; }, 0.0f));
  EXPECT_EQ(ran, 0) << "never inside the starting call";
  world.step(1.0f / 60);
  EXPECT_EQ(ran, 1);

  host.startSequence(Tool::Delay(
      &host.object(), [&] { ++ran; }, 0.5f));
  // 29 steps make about 0.483 s, short of the 0.5 s delay; the thirtieth reaches it.
  for (int i = 0; i < 29; ++i) world.step(1.0f / 60);
  EXPECT_EQ(ran, 1);
  world.step(1.0f / 60);
  EXPECT_EQ(ran, 2);
  // A null action must be tolerated: 20 steps last about 0.33 s, well past the delay, and the
  // count stays at 2.
  host.startSequence(Tool::Delay(&host.object(), nullptr, 0.1f));
  for (int i = 0; i < 20; ++i) world.step(1.0f / 60);
  EXPECT_EQ(ran, 2);
}

// Passes itself as the template argument, so Instant() returns this type.
class GameInitData : public GameInstant<GameInitData> {};

TEST(GameInstantTest, FindsTheLiveInstanceOrCreatesAnObjectNamedAfterTheClass) {
  eng::World world;
  world.makeCurrent();
  GameInitData& made = GameInitData::Instant();
  EXPECT_EQ(made.object().name(), "GameInitData");
  EXPECT_EQ(&GameInitData::Instant(), &made);
  world.destroy(made.object());
  world.step(1.0f / 60);
  // Named differently from the class, so the lookup below must find the component and not the
  // object's name.
  eng::Object& other = world.createObject("Holder");
  GameInitData& found = other.add<GameInitData>();
  EXPECT_EQ(&GameInitData::Instant(), &found) << "a destroyed instance counts as empty";
  other.setActive(false);
  world.destroy(other);
  world.step(1.0f / 60);
  EXPECT_EQ(GameInitData::Instant().object().name(), "GameInitData");
}

}  // namespace
