/*
 * Checks the contract of Status and Result: a Status is either ok with no error text or a failure
 * with some, and a Result holds either a value or a failed Status. Misuse, such as reading the
 * value of a failure, has to end the process.
 */
#include "engine/core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace eng {
namespace {

TEST(ResultTest, AStatusIsOkOrCarriesItsReason) {
  EXPECT_TRUE(Status::Ok().ok());
  EXPECT_EQ(Status::Ok().error(), "");
  const Status failed = Status::Fail("cannot create shot.png: Permission denied");
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.error(), "cannot create shot.png: Permission denied");
  // A failure never reads as success, even without words for it.
  EXPECT_FALSE(Status::Fail("").ok());
  EXPECT_EQ(Status::Fail("").error(), "unknown error");
}

TEST(ResultTest, AResultHoldsItsValueOrTheReasonNeverBoth) {
  Result<std::unique_ptr<int>> made(std::make_unique<int>(7));
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.error(), "");
  // value() is called on an rvalue so that the unique_ptr can be moved out; it cannot be copied.
  std::unique_ptr<int> taken = std::move(made).value();
  EXPECT_EQ(*taken, 7);

  const Result<std::string> refused(Status::Fail("no display"));
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "no display");
  EXPECT_FALSE(refused.status().ok());
  EXPECT_DEATH((void)refused.value(), "") << "reading the value of a failure is a bug";
  EXPECT_DEATH(Result<int>{Status::Ok()}, "") << "a failed result needs a failure";
}

}  // namespace
}  // namespace eng
