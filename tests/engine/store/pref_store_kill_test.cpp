// A write that returned must survive the process dying right after it. The writer is a
// real second process killed with SIGKILL, so no destructor, flush or close runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/pref_store.h"
#include "engine/store/store_files.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Opens the store at `file` in a child process, runs `write` on it and, the moment that
// returns true, kills the child with the store still open. Answers whether the child
// died by that SIGKILL.
template <class Fn>
bool writeThenDie(const fs::path& file, Fn write) {
  pid_t pid = fork();
  if (pid == 0) {
    auto store = PrefStore::open(file);
    if (store->persistent() && write(*store)) raise(SIGKILL);
    _exit(1);  // the write reported failure: not the kill the test expects
  }
  if (pid < 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(PrefStoreKill, ValueWrittenJustBeforeSigkillIsReadBack) {
  test::TempDir dir;
  const fs::path file = dir / "save/prefs.db";
  {
    auto before = PrefStore::open(file);
    ASSERT_TRUE(before->setInt("coin", 10));
    ASSERT_TRUE(before->setString("RoleData", "old"));
  }

  ASSERT_TRUE(writeThenDie(file, [](PrefStore& store) {
    return store.setInt("coin", 11) && store.setString("RoleData", "new") &&
           store.setInt("LevelNum", 4) && store.remove("nothing") && store.setInt("gem", -2);
  }));

  // The child never closed its connection, so its writes sit in the WAL: this is the
  // path a real crash leaves behind.
  EXPECT_TRUE(fs::exists(fs::path(file.string() + "-wal")));

  auto after = PrefStore::open(file);
  ASSERT_TRUE(after->persistent());
  EXPECT_FALSE(after->movedAsideTo());
  EXPECT_EQ(after->getInt("coin", 0), 11);
  EXPECT_EQ(after->getString("RoleData", ""), "new");
  EXPECT_EQ(after->getInt("LevelNum", 0), 4);
  EXPECT_EQ(after->getInt("gem", 0), -2);
}

TEST(PrefStoreKill, KillBetweenWritesKeepsEveryEarlierWrite) {
  test::TempDir dir;
  const fs::path file = dir / "prefs.db";
  for (int round = 1; round <= 5; ++round) {
    ASSERT_TRUE(writeThenDie(file, [round](PrefStore& store) {
      return store.setInt("round", round) && store.setInt("r" + std::to_string(round), round);
    }));
  }
  auto after = PrefStore::open(file);
  EXPECT_EQ(after->getInt("round", 0), 5);
  for (int round = 1; round <= 5; ++round) {
    EXPECT_EQ(after->getInt("r" + std::to_string(round), 0), round);
  }
}

}  // namespace
}  // namespace eng
