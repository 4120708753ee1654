// What the store does with files it cannot trust: move them aside intact, start fresh,
// and say so; or, when it cannot write at all, run in memory and leave the disk alone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <functional>
#include <random>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "engine/store/store_files.h"
#include "support/quiet_log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Runs SQL through a raw connection of its own, so a case can build a database that PrefStore
// would not have made. sqlite3_open creates the file when there is none. The function returns void
// because the ASSERT macros need that; a failed one leaves this helper only, not the test that
// called it.
void exec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_close(db);
}

// Lists the files that were moved aside. The prefix also matches a companion such as
// "prefs.db.corrupt-...-wal", so a caller that expects one entry also expects that no companion
// came along.
std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().starts_with("prefs.db.corrupt-")) out.push_back(e.path());
  }
  // directory_iterator gives no fixed order; sorting makes an index into the result mean the same
  // on every run.
  std::sort(out.begin(), out.end());
  return out;
}

// Both texts must stand in the same error line among the last 50. Two lines that each hold one of
// them do not count, so a match ties the file to what became of it.
bool logMentions(std::string_view a, std::string_view b) {
  for (const auto& line : Log::recent(50)) {
    if (line.starts_with("E ") && line.find(a) != std::string::npos &&
        line.find(b) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A real store file, closed cleanly, with enough rows to span many pages.
void makeBigStore(const fs::path& file) {
  // 400 values of 100 bytes are 40,000 bytes before keys and overhead. The store closes when the
  // function returns, so the cases that cut the file work on one that nobody holds open.
  auto store = PrefStore::open(file);
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(store->setString("key" + std::to_string(i), std::string(100, 'v')));
  }
}

// One kind of untrustworthy file. `make` must leave that file at the path it is given; `name`
// becomes the test's suffix, so it may hold only characters that googletest accepts there.
struct BadFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

class PrefStoreBadFile : public ::testing::TestWithParam<BadFileCase> {
 protected:
  void SetUp() override { Log::clear(); }
  QuietLog quiet_;
  TempDir dir_;
};

// Each case goes through the same steps: build the bad file, remember its bytes, open the store on
// it, then compare the file set aside with those bytes. The second half reopens the path to show
// that the replacement lasts.
TEST_P(PrefStoreBadFile, IsMovedAsideIntactAndDefaultsStart) {
  const fs::path file = dir_ / "prefs.db";
  GetParam().make(file);
  const std::string original = readBytes(file);
  // Without this, a builder that wrote nothing would turn the byte comparison below into nothing
  // against nothing.
  ASSERT_FALSE(original.empty());

  auto store = PrefStore::open(file);
  ASSERT_TRUE(store->persistent());
  EXPECT_TRUE(store->keys().empty());
  // "key1" is one of the rows makeBigStore writes, so for the shortened stores this shows that no
  // old row was carried over.
  EXPECT_EQ(store->getInt("key1", -1), -1);

  auto aside = asideFiles(dir_.path());
  ASSERT_EQ(aside.size(), 1u);
  ASSERT_TRUE(store->movedAsideTo());
  EXPECT_EQ(*store->movedAsideTo(), aside[0]);
  EXPECT_EQ(readBytes(aside[0]), original);
  EXPECT_TRUE(logMentions(file.string(), aside[0].string()));

  // The fresh store is a working one.
  ASSERT_TRUE(store->setInt("coin", 9));
  // Closed before the path is opened again. Plain assignment would open the second store while the
  // first was still alive, and the value could then be read without the file ever having been
  // closed.
  store.reset();
  store = PrefStore::open(file);
  EXPECT_EQ(store->getInt("coin", 0), 9);
  // The answer belongs to this opening, not to the file's history: the second open finds a good
  // store and moves nothing.
  EXPECT_FALSE(store->movedAsideTo());
  EXPECT_EQ(asideFiles(dir_.path()).size(), 1u);
}

const BadFileCase kBadFiles[] = {
    {"RandomBytes",
     [](const fs::path& f) {
       // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
       std::mt19937 rng(1234);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       writeBytes(f, bytes);
     }},
    {"TextFile", [](const fs::path& f) { writeBytes(f, "coin=5\ngem=2\n"); }},
    {"HeaderOnly",
     [](const fs::path& f) {
       makeBigStore(f);
       // An SQLite header is 100 bytes, so 60 keeps the opening signature but cuts the header
       // itself short.
       fs::resize_file(f, 60);
     }},
    {"TruncatedMidway",
     [](const fs::path& f) {
       makeBigStore(f);
       // Half the file keeps a whole header and the first pages, so looking at the start alone
       // would not show the damage.
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"ForeignSchema",
     [](const fs::path& f) {
       // A sound SQLite database: only its schema tells it from a store.
       exec(f,
            "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
            "INSERT INTO users VALUES (1, 'ann');");
     }},
    {"PrefsBesideOtherTables",
     [](const fs::path& f) {
       // Here a prefs table keyed by `key` is present, and the extra table alone has to be enough
       // for the file to be refused.
       exec(f,
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);"
            "CREATE TABLE extra (x);");
     }},
    {"PrefsWithWrongColumns",
     [](const fs::path& f) { exec(f, "CREATE TABLE prefs (k TEXT, v TEXT, extra INTEGER);"); }},
    {"PrefsWithoutKeyPrimary",
     [](const fs::path& f) {
       // The column names are those of the case with other tables, but `key` lacks its PRIMARY KEY
       // NOT NULL. The row 'a' must not turn up in the fresh store's keys.
       exec(f, "CREATE TABLE prefs (key TEXT, value); INSERT INTO prefs VALUES ('a', 1);");
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// SQLite finds a WAL by the database's name plus "-wal". One left behind would stand beside the
// fresh database, so it has to move too, under the new name plus the same ending.
TEST(PrefStoreRecovery, CompanionWalMovesWithTheBadFile) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  writeBytes(file, "definitely not sqlite, but long enough to hold a header........");
  writeBytes(dir / "prefs.db-wal", "wal bytes");
  const QuietLog quiet;
  auto store = PrefStore::open(file);
  ASSERT_TRUE(store->movedAsideTo());
  const fs::path aside = *store->movedAsideTo();
  EXPECT_EQ(readBytes(fs::path(aside.string() + "-wal")), "wal bytes");
  EXPECT_TRUE(store->persistent());
  ASSERT_TRUE(store->setInt("x", 1));
}

// The counterpart of the bad file cases: the same big store, left uncut, keeps its 400 keys and
// its place.
TEST(PrefStoreRecovery, GoodStoreIsNeverMovedAside) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  makeBigStore(file);
  auto store = PrefStore::open(file);
  EXPECT_FALSE(store->movedAsideTo());
  EXPECT_EQ(store->keys().size(), 400u);
  EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST(PrefStoreRecovery, EmptyFileIsAFreshStore) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  writeBytes(file, "");
  auto store = PrefStore::open(file);
  EXPECT_TRUE(store->persistent());
  EXPECT_FALSE(store->movedAsideTo());
  EXPECT_TRUE(store->setInt("a", 1));
}

// With the time fixed, all three moves want the same name: the first gets it bare, the second ".1"
// and the third ".2". The file is written anew each round because the move took it away, and the
// contents "copy 0" to "copy 2" show that none replaced another.
TEST(PrefStoreRecovery, AsideNamesCountUpAndNeverReplace) {
  TempDir dir;
  const char* oldTz = getenv("TZ");
  // Copied at once, since setenv may invalidate the text getenv points to. After that `oldTz`
  // serves only to tell whether TZ was set.
  std::string savedTz = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
  const fs::path file = dir / "prefs.db";
  std::vector<fs::path> names;
  for (int i = 0; i < 3; ++i) {
    writeBytes(file, "copy " + std::to_string(i));
    auto moved = PrefStore::moveAside(file, when);
    ASSERT_TRUE(moved);
    names.push_back(*moved);
  }
  // The zone belongs to the whole process, so it is put back for the tests that follow. A variable
  // that was absent is removed again, because an empty TZ is not the same as none.
  if (oldTz) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  const std::string base = (dir / "prefs.db.corrupt-20231114-221320").string();
  EXPECT_EQ(names[0].string(), base);
  EXPECT_EQ(names[1].string(), base + ".1");
  EXPECT_EQ(names[2].string(), base + ".2");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(readBytes(names[i]), "copy " + std::to_string(i));
  EXPECT_FALSE(fs::exists(file));
}

TEST(PrefStoreRecovery, MissingFileCannotBeMovedAside) {
  TempDir dir;
  const QuietLog quiet;
  EXPECT_FALSE(PrefStore::moveAside(dir / "nothing.db", 0));
}

TEST(PrefStoreRecovery, UnwritableLocationFallsBackToMemoryAndTouchesNothing) {
  TempDir dir;
  // A regular file where the directory should be: no amount of privilege writes here.
  writeBytes(dir / "blocker", "keep me");
  const QuietLog quiet;
  // Cleared first so that logMentions cannot be satisfied by a line from an earlier test.
  Log::clear();
  auto store = PrefStore::open(dir / "blocker/prefs.db");
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(store->file().empty());
  EXPECT_TRUE(logMentions("blocker", "in memory"));
  ASSERT_TRUE(store->setInt("coin", 3));
  EXPECT_EQ(store->getInt("coin", 0), 3);
  EXPECT_EQ(readBytes(dir / "blocker"), "keep me");
}

TEST(PrefStoreRecovery, EmptyPathIsNotMistakenForAFile) {
  const QuietLog quiet;
  auto store = PrefStore::open("");
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(store->setInt("a", 1));
}

// A directory is neither moved aside nor emptied: the store goes to memory, and the folder inside
// is still there afterwards.
TEST(PrefStoreRecovery, DirectoryInPlaceOfTheFileFallsBackToMemory) {
  TempDir dir;
  fs::create_directories(dir / "prefs.db/inside");
  const QuietLog quiet;
  auto store = PrefStore::open(dir / "prefs.db");
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(fs::is_directory(dir / "prefs.db/inside"));
  EXPECT_TRUE(store->setString("a", "b"));
}

}  // namespace
}  // namespace eng
