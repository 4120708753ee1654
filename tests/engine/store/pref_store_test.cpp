/*
 * Pins down what a caller may rely on when keeping ints and strings by key. The parameterized half
 * runs each test twice, on a file and in memory, through one fixture that opens the store and
 * first checks that it got the kind it asked for. The other half needs a real file: it closes and
 * reopens stores, holds two on one path, or looks at the table through a raw SQLite connection.
 * Reads report absence or a wrong type only through the caller's fallback, so the tests pick
 * fallbacks that differ from the stored values.
 */
#include "engine/store/pref_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <functional>

#include "engine/store/store_files.h"

namespace eng {
namespace {

using test::TempDir;

// Every behaviour below must hold for the file store and the in-memory one alike.
class PrefStoreBasics : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    store_ = GetParam() ? PrefStore::open(dir_ / "prefs.db") : PrefStore::openInMemory();
    ASSERT_TRUE(store_);
    // A file store that cannot be written falls back to memory. Without this check the File run
    // could pass while testing the memory store twice.
    ASSERT_EQ(store_->persistent(), GetParam());
  }
  // Declared before `store_`, so it is destroyed after it: the store lets go of its file before
  // the folder goes.
  TempDir dir_;
  std::unique_ptr<PrefStore> store_;
};

// All values are written before any is read, so a write that disturbed another key would show. The
// fallback 999 is none of the values, so a lost key cannot pass for a stored one.
TEST_P(PrefStoreBasics, IntsRoundTripIncludingNegativesAndLimits) {
  const std::pair<const char*, int> cases[] = {
      {"coin", 250}, {"zero", 0}, {"debt", -17}, {"max", INT_MAX}, {"min", INT_MIN}};
  for (auto [key, value] : cases) ASSERT_TRUE(store_->setInt(key, value)) << key;
  for (auto [key, value] : cases) EXPECT_EQ(store_->getInt(key, 999), value) << key;
}

TEST_P(PrefStoreBasics, StringsRoundTripAnyBytes) {
  // The length is given because a plain literal would end at the NUL and keep "a" alone. Reading
  // back all three bytes shows that the length is stored and not worked out from a terminator.
  const std::string withNul("a\0b", 3);
  const std::pair<std::string, std::string> cases[] = {
      {"RoleData", "1,0,0,1"}, {"empty", ""}, {"cjk", "刺客"}, {"nul", withNul}};
  for (const auto& [key, value] : cases) ASSERT_TRUE(store_->setString(key, value)) << key;
  for (const auto& [key, value] : cases) EXPECT_EQ(store_->getString(key, "x"), value) << key;
}

// The same key is asked for with 3 and then with -1. Getting -1 the second time shows that a read
// does not store its fallback, and has() and keys() agree.
TEST_P(PrefStoreBasics, AbsentKeysGiveTheFallback) {
  EXPECT_EQ(store_->getInt("LevelNum", 3), 3);
  EXPECT_EQ(store_->getInt("LevelNum", -1), -1);
  EXPECT_EQ(store_->getString("RoleData", "none"), "none");
  EXPECT_FALSE(store_->has("LevelNum"));
  EXPECT_TRUE(store_->keys().empty());
}

// A key has one value whatever its type: after the string is written the int 2 is gone, so getInt
// gives -5, and keys() still counts one entry and not one for each type.
TEST_P(PrefStoreBasics, OverwriteReplacesValueAndType) {
  ASSERT_TRUE(store_->setInt("k", 1));
  ASSERT_TRUE(store_->setInt("k", 2));
  EXPECT_EQ(store_->getInt("k", 0), 2);
  ASSERT_TRUE(store_->setString("k", "two"));
  EXPECT_EQ(store_->getString("k", ""), "two");
  EXPECT_EQ(store_->getInt("k", -5), -5);
  EXPECT_EQ(store_->keys().size(), 1u);
}

// has() tells apart what the getters cannot: a key holding the other type is present, although
// reading it gives the same fallback as an absent one.
TEST_P(PrefStoreBasics, WrongTypeReadsGiveTheFallback) {
  ASSERT_TRUE(store_->setString("digits", "42"));
  ASSERT_TRUE(store_->setInt("number", 42));
  EXPECT_EQ(store_->getInt("digits", -1), -1);  // no conversion of "42"
  EXPECT_EQ(store_->getString("number", "fb"), "fb");
  EXPECT_TRUE(store_->has("digits"));
  EXPECT_TRUE(store_->has("number"));
}

// Written as b, a, c and listed as a, b, c, so the order comes from the keys and not from the time
// of writing. Removing a key that was never there counts as success.
TEST_P(PrefStoreBasics, KeysAreSortedAndRemoveDeletes) {
  ASSERT_TRUE(store_->setInt("b", 1));
  ASSERT_TRUE(store_->setString("a", "x"));
  ASSERT_TRUE(store_->setInt("c", 3));
  EXPECT_EQ(store_->keys(), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(store_->remove("b"));
  ASSERT_TRUE(store_->remove("never-there"));
  EXPECT_FALSE(store_->has("b"));
  EXPECT_EQ(store_->getInt("b", 7), 7);
  EXPECT_EQ(store_->keys(), (std::vector<std::string>{"a", "c"}));
}

// The revision counts writes, not differences: storing the same 1 again and removing an absent key
// both move it. Whoever compares revisions may therefore see a change where the values are equal,
// but does not miss one.
TEST_P(PrefStoreBasics, RevisionMovesWithEveryWriteAndNeverWithAReadAlone) {
  const std::uint64_t start = store_->revision();
  store_->getInt("k", 0);
  store_->has("k");
  store_->keys();
  EXPECT_EQ(store_->revision(), start);
  std::uint64_t last = start;
  // The order matters: the first two entries create "k", so the first remove deletes a real row,
  // while the last one has nothing to delete.
  const std::function<bool()> writes[] = {
      [&] { return store_->setInt("k", 1); }, [&] { return store_->setInt("k", 1); },  // same value
      [&] { return store_->setString("s", "x"); }, [&] { return store_->remove("k"); },
      [&] { return store_->remove("never-there"); }};
  for (const auto& write : writes) {
    ASSERT_TRUE(write());
    EXPECT_GT(store_->revision(), last);
    last = store_->revision();
  }
}

// The callback's answer decides: true keeps its writes, false undoes them. Here coin goes from 10
// to 5 and gem becomes 7, and each later change that gives up must bring back exactly those two.
TEST_P(PrefStoreBasics, TogetherKeepsAllTheWritesOrNone) {
  ASSERT_TRUE(store_->setInt("coin", 10));
  EXPECT_TRUE(
      store_->together([&] { return store_->setInt("coin", 5) && store_->setInt("gem", 7); }));
  EXPECT_EQ(store_->getInt("coin", 0), 5);
  EXPECT_EQ(store_->getInt("gem", 0), 7);

  // A change that gives up half-way keeps nothing, the write it made included.
  EXPECT_FALSE(store_->together([&] {
    // The results are ignored on purpose; the write and the removal both go through before the
    // false undoes them.
    store_->setInt("coin", 1);
    store_->remove("gem");
    return false;
  }));
  EXPECT_EQ(store_->getInt("coin", 0), 5);
  EXPECT_EQ(store_->getInt("gem", 0), 7);

  // An inner change joins the outer one: the outer giving up undoes both.
  EXPECT_FALSE(store_->together([&] {
    // The inner change reports success, yet its 2 is not final until the outer one is kept. The
    // coin is 5 again afterwards.
    EXPECT_TRUE(store_->together([&] { return store_->setInt("coin", 2); }));
    return false;
  }));
  EXPECT_EQ(store_->getInt("coin", 0), 5);
  // A change that writes nothing still succeeds, and it can start right after one that was undone.
  EXPECT_TRUE(store_->together([&] { return true; }));
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, PrefStoreBasics, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// The folders "a/b" do not exist beforehand. The inner scope closes the first store, so the values
// below come from the file and not from a live connection.
TEST(PrefStoreFile, ReopenReadsValuesBackAndCreatesParentDirs) {
  TempDir dir;
  const auto file = dir / "a/b/prefs.db";
  {
    auto store = PrefStore::open(file);
    ASSERT_TRUE(store->persistent());
    ASSERT_TRUE(store->setInt("coin", 1200));
    ASSERT_TRUE(store->setInt("gem", -3));
    ASSERT_TRUE(store->setString("RoleData", "0,1"));
    ASSERT_TRUE(store->setInt("gone", 1));
    ASSERT_TRUE(store->remove("gone"));
  }
  auto store = PrefStore::open(file);
  ASSERT_TRUE(store->persistent());
  EXPECT_EQ(store->file(), file);
  EXPECT_FALSE(store->movedAsideTo());
  EXPECT_EQ(store->getInt("coin", 0), 1200);
  EXPECT_EQ(store->getInt("gem", 0), -3);
  EXPECT_EQ(store->getString("RoleData", ""), "0,1");
  EXPECT_FALSE(store->has("gone"));
}

// Two stores hold the same file. The reader asks for "coin" before it exists, so a remembered
// absence would show as 0 instead of 5, and a remembered 5 would show after the removal.
TEST(PrefStoreFile, ReadsAreNeverCached) {
  TempDir dir;
  auto reader = PrefStore::open(dir / "prefs.db");
  auto writer = PrefStore::open(dir / "prefs.db");
  EXPECT_EQ(reader->getInt("coin", 0), 0);
  ASSERT_TRUE(writer->setInt("coin", 5));
  EXPECT_EQ(reader->getInt("coin", 0), 5);
  ASSERT_TRUE(writer->remove("coin"));
  EXPECT_FALSE(reader->has("coin"));
}

TEST(PrefStoreFile, FileIsInWalModeAndKeepsSqlTypes) {
  TempDir dir;
  auto store = PrefStore::open(dir / "prefs.db");
  ASSERT_TRUE(store->setInt("n", 7));
  ASSERT_TRUE(store->setString("s", "7"));

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
  // Returns the first column of the first row, or an empty string when the statement fails or
  // finds no row, so such a failure shows up as a mismatch below. The text is copied before the
  // finalize because SQLite frees it with the statement.
  auto single = [&](const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return out;
  };
  // WAL mode is recorded in the database file, so a connection that never asked for it reports it
  // too.
  EXPECT_EQ(single("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(single("SELECT typeof(value) FROM prefs WHERE key='n'"), "integer");
  // The string is "7" on purpose: a column that turned digits into numbers would answer "integer"
  // here.
  EXPECT_EQ(single("SELECT typeof(value) FROM prefs WHERE key='s'"), "text");
  sqlite3_close(db);
}

// Values a store's own setters cannot write. 4294967296 is 2 to the 32nd, so cutting it to 32 bits
// would give a believable 0, and cutting 1.5 would give 1. Both must give the fallback instead,
// while has() still reports the key.
TEST(PrefStoreFile, ForeignValuesOutsideIntRangeOrOfOtherTypesGiveTheFallback) {
  TempDir dir;
  auto store = PrefStore::open(dir / "prefs.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
  // The table is there to insert into because the store above has already opened the file.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES ('big', 4294967296), ('real', 1.5),"
                         " ('blob', x'00ff')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  for (const char* key : {"big", "real", "blob"}) {
    EXPECT_EQ(store->getInt(key, -9), -9) << key;
    EXPECT_EQ(store->getString(key, "fb"), "fb") << key;
    EXPECT_TRUE(store->has(key)) << key;
  }
}

}  // namespace
}  // namespace eng
