/*
 * Checks what ENG_ASSERT does in its two modes: in Abort mode a failed condition ends the process,
 * in Log mode it writes one error line and returns false so the caller can skip the work.
 * ScopedAssertMode switches the mode for a block. Counts are read from the global log, which the
 * fixture clears before each test.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/core/world.h"
#include "support/quiet_log.h"

namespace eng {
namespace {

class AssertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  QuietLog quiet_;
};

TEST_F(AssertTest, TestExecutablesAbortOnAFailedAssert) {
  EXPECT_EQ(assertMode(), AssertMode::Abort);
  const int* missing = nullptr;
  // The death runs in a child process and its stderr is matched as a regular expression, hence the
  // escaped brackets.
  EXPECT_DEATH(ENG_ASSERT(missing, "the target must exist"),
               "assert failed: the target must exist \\(missing\\) at .*assert_test\\.cpp:[0-9]+");
}

TEST_F(AssertTest, LogModeReportsOnceAndLetsTheCallerSkip) {
  const ScopedAssertMode logOnly(AssertMode::Log);
  int evaluated = 0;
  auto condition = [&] {
    ++evaluated;
    return false;
  };
  // The message reads "count 1", which shows that the condition runs first, and once, before the
  // message is built.
  const bool held = ENG_ASSERT(condition(), "count " + std::to_string(evaluated));
  EXPECT_FALSE(held);
  EXPECT_EQ(evaluated, 1);
  ASSERT_EQ(Log::countAt(LogLevel::Error), 1u);
  const std::string line = Log::recent(1).front();
  EXPECT_NE(line.find("assert failed: count 1 (condition())"), std::string::npos) << line;
  EXPECT_NE(line.find("assert_test.cpp:"), std::string::npos) << line;
}

TEST_F(AssertTest, AHeldConditionIsTrueAndNeverBuildsItsMessage) {
  int messages = 0;
  auto message = [&] {
    ++messages;
    return std::string("unused");
  };
  EXPECT_TRUE(ENG_ASSERT(1 + 1 == 2, message()));
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(Log::countAt(LogLevel::Error), 0u);
}

TEST_F(AssertTest, ScopedModePutsThePreviousModeBack) {
  {
    const ScopedAssertMode logOnly(AssertMode::Log);
    EXPECT_EQ(assertMode(), AssertMode::Log);
  }
  EXPECT_EQ(assertMode(), AssertMode::Abort);
}

// An engine invariant wired to the macro: an empty sequence is a caller's bug, which
// used to start nothing without a word.
TEST_F(AssertTest, StartingAnEmptySequenceIsCaught) {
  struct Owner : Component {};
  World world;
  Owner& owner = world.createObject("Owner").add<Owner>();
  // The child process dies, not this one, so the log here stays empty and the count below is 1.
  EXPECT_DEATH(owner.startSequence(Sequence{}), "assert failed: .*sequence");
  const ScopedAssertMode logOnly(AssertMode::Log);
  EXPECT_EQ(owner.startSequence(Sequence{}), 0u);
  EXPECT_EQ(Log::countAt(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace eng
