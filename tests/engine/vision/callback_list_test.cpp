/*
 * Exercises a list of listeners that are called in the order they were added and removed by the id
 * that add() returned. The second test changes the list from inside a running raise.
 */
#include "engine/vision/callback_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CallbackListTest, CallsInOrderAndRemovesById) {
  eng::CallbackList<int> list;
  std::vector<std::string> calls;
  const eng::CallbackId a = list.add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  const eng::CallbackId b = list.add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  // An empty callback is refused with id 0, which is why remove(0) below finds nothing.
  EXPECT_EQ(list.add(nullptr), 0u);
  EXPECT_NE(a, b);
  list.raise(1);
  EXPECT_TRUE(list.remove(a));
  EXPECT_FALSE(list.remove(a));
  EXPECT_FALSE(list.remove(0));
  list.raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(list.size(), 1u);
}

TEST(CallbackListTest, ChangesDuringARaiseAreSafe) {
  eng::CallbackList<> list;
  std::vector<std::string> calls;
  eng::CallbackId second = 0;
  // The first listener removes the second and adds a third during the raise.
  list.add([&] {
    calls.push_back("first");
    // The lambda captures second by reference, because its id is assigned only after this listener
    // has been added.
    list.remove(second);
    list.add([&] { calls.push_back("third"); });
  });
  second = list.add([&] { calls.push_back("second"); });
  list.raise();
  // The removal takes effect within the running raise, while the listener added during it is not
  // called in that raise.
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  list.clear();
  list.raise();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(list.empty());

  // A listener that removes itself is called once.
  eng::CallbackId self = 0;
  int count = 0;
  self = list.add([&] {
    ++count;
    // Works by reference as well: self holds its id only once add() has returned.
    list.remove(self);
  });
  list.raise();
  list.raise();
  EXPECT_EQ(count, 1);
}

}  // namespace
