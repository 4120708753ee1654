// Writes that cannot be kept: a full disk at open sends the store to memory (and says
// so); a full disk later fails the write it hits, and a change of several keys is kept
// whole or not at all.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "engine/store/store_files.h"
#include "support/full_disk.h"
#include "support/quiet_log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;

class PrefStoreFailingWrites : public ::testing::Test {
 protected:
  void SetUp() override { Log::clear(); }
  QuietLog quiet_;
  TempDir dir_;
};

TEST_F(PrefStoreFailingWrites, AFullDiskAtOpenPlaysInMemoryAndLeavesTheFileAlone) {
  const fs::path file = dir_ / "prefs.db";
  {
    auto store = PrefStore::open(file);
    ASSERT_TRUE(store->persistent());
    ASSERT_TRUE(store->setInt("coin", 125));
  }
  const std::string before = readBytes(file);
  for (const fs::path& target : {file, dir_ / "fresh" / "prefs.db"}) {
    SCOPED_TRACE(target.string());
    Log::clear();
    std::unique_ptr<PrefStore> store;
    {
      ScopedFullDisk full;
      store = PrefStore::open(target);
    }
    EXPECT_FALSE(store->persistent()) << "a store that cannot be written is not kept";
    EXPECT_EQ(Log::countAt(LogLevel::Error), 1u) << "one line says so";
    EXPECT_TRUE(store->setInt("coin", 7)) << "the session plays on in memory";
    EXPECT_EQ(store->getInt("coin", 0), 7);
  }
  EXPECT_EQ(readBytes(file), before);
  EXPECT_EQ(PrefStore::open(file)->getInt("coin", 0), 125);
}

TEST_F(PrefStoreFailingWrites, AWriteOnAFullDiskFailsAndKeepsTheValueBefore) {
  auto store = PrefStore::open(dir_ / "prefs.db");
  ASSERT_TRUE(store->setInt("coin", 300));
  {
    ScopedFullDisk full;
    EXPECT_FALSE(store->setInt("coin", 0));
    EXPECT_FALSE(store->setString("RoleData", "1,1,1|"));
  }
  EXPECT_EQ(store->getInt("coin", -1), 300);
  EXPECT_FALSE(store->has("RoleData"));
  EXPECT_TRUE(store->setInt("coin", 10)) << "writes work again once there is room";
  EXPECT_EQ(PrefStore::open(dir_ / "prefs.db")->getInt("coin", -1), 10);
}

TEST_F(PrefStoreFailingWrites, AChangeOfSeveralKeysOnAFullDiskIsKeptWholeOrNotAtAll) {
  const fs::path file = dir_ / "prefs.db";
  auto store = PrefStore::open(file);
  ASSERT_TRUE(store->setInt("gem", 500));
  ASSERT_TRUE(store->setString("RoleData", "1,1,0|"));

  ASSERT_TRUE(store->together(
      [&] { return store->setInt("gem", 450) && store->setString("RoleData", "1,1,1|"); }));
  auto other = PrefStore::open(file);  // what a later run reads
  EXPECT_EQ(other->getInt("gem", 0), 450);
  EXPECT_EQ(other->getString("RoleData", ""), "1,1,1|");

  {
    ScopedFullDisk full;
    EXPECT_FALSE(store->together(
        [&] { return store->setInt("gem", 300) && store->setString("RoleData", "1,1,2|"); }));
  }
  EXPECT_EQ(store->getInt("gem", 0), 450) << "neither key moved";
  EXPECT_EQ(store->getString("RoleData", ""), "1,1,1|");
  EXPECT_EQ(other->getInt("gem", 0), 450);
  // The store is not left inside a transaction: the next change commits.
  EXPECT_TRUE(store->together(
      [&] { return store->setInt("gem", 300) && store->setString("RoleData", "1,1,2|"); }));
  EXPECT_EQ(other->getString("RoleData", ""), "1,1,2|");
}

}  // namespace
}  // namespace eng
