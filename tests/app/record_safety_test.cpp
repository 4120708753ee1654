// `--record` never writes over the saved progress or the script it plays, never
// follows a link out of the folder it names and never truncates a file it did not
// make: such a command line exits 2 and leaves every file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

#ifndef QUIETUS_BINARY
// Used when the build does not name the binary; the shell then looks the bare name up in PATH.
#define QUIETUS_BINARY "quietus"
#endif

namespace {

namespace fs = std::filesystem;

// Single quotes make the shell take spaces and special characters in a path as they are. The path
// itself must hold no single quote, which would end the quoting early.
std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs the binary through the shell and returns its exit code, or -1 when the pipe cannot be
// opened or the shell did not exit normally. What is printed is appended to `output`, which is not
// cleared first.
int runQuietus(const fs::path& home, const std::string& args, std::string& output) {
  // Both home variables point into the test's own folder, so the default store lies there too and
  // not in the home of whoever runs the tests. The pipe carries standard output only; 2>&1 adds
  // the error messages the tests search.
  const std::string cmd = "HOME=" + q(home) + " XDG_DATA_HOME=" + q(home / "xdg") +
                          " SDL_AUDIODRIVER=dummy " + QUIETUS_BINARY + " " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose waits for the child and returns a wait status, which must be unpacked before it can be
  // compared with an exit code such as 2.
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives an empty string for a file that cannot be opened, the same as for an empty one.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RecordSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder "x" has to exist for the path "x/../prefs.db" to resolve to the store.
    fs::create_directories(data_ / "x");
    // A real store with progress in it, made by a run of the game.
    std::string out;
    // A fatal failure here makes gtest skip the test's body, so no test goes on without a store.
    ASSERT_EQ(
        runQuietus(home_.path(), "--headless --seconds 0.1 --data-dir " + q(data_.path()), out), 0)
        << out;
    ASSERT_TRUE(fs::exists(data_ / "prefs.db"));
    home_.write("script.jsonl", "{\"wait\": 0.5}\n");
    home_.write("elsewhere/notes.txt", "the player's notes\n");
  }
  // Every file under `dir` with its bytes.
  static std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      // Links are tested first because is_regular_file follows them: a link would be noted as its
      // target's bytes, and a changed target path could go unseen.
      if (fs::is_symlink(e.symlink_status()))
        files[e.path().string()] = "-> " + fs::read_symlink(e.path()).string();
      else if (e.is_regular_file())
        files[e.path().string()] = readFile(e.path());
    }
    return files;
  }
  TempDir home_, data_;
};

TEST_F(RecordSafetyTest, PathsThatAreTheStoreTheScriptOrNotOursAreRefusedAndLeftAlone) {
  const fs::path store = data_ / "prefs.db";
  const fs::path script = home_ / "script.jsonl";
  const fs::path notes = home_ / "elsewhere/notes.txt";
  // A hard link is a second name for the same file, with nothing in its path to tell so; only the
  // file's identity gives it away.
  fs::create_hard_link(store, home_ / "store-link.jsonl");
  fs::create_symlink(store, home_ / "store-symlink.jsonl");
  fs::create_hard_link(script, home_ / "script-link.jsonl");
  fs::create_symlink(notes, home_ / "out-of-folder.jsonl");
  // The target does not exist yet, so opening this link for writing would create a file in the
  // other folder.
  fs::create_symlink(home_ / "elsewhere/new.jsonl", home_ / "dangling.jsonl");
  fs::create_directories(home_ / "xdg/quietus");
  // This is the default store under XDG_DATA_HOME. It must be refused even though --data-dir names
  // another folder.
  home_.write("xdg/quietus/prefs.db", "the player's own progress");
  fs::copy_file(notes, home_ / "notes-copy.txt");
  struct Case {
    std::string record;
    std::string reason;  // a part of the message
  };
  // A link to the store is expected to be reported as the store, not as a symbolic link. The
  // copied notes are a plain file with no link involved, so only their content can show that they
  // are no recording.
  const Case cases[] = {
      {store.string(), "preference store"},
      {(data_ / "prefs.db-wal").string(), "preference store"},
      {(data_ / "prefs.db-shm").string(), "preference store"},
      {(data_ / "prefs.db-journal").string(), "preference store"},
      {(data_ / "x/../prefs.db").string(), "preference store"},
      {(home_ / "store-link.jsonl").string(), "preference store"},
      {(home_ / "store-symlink.jsonl").string(), "preference store"},
      {(home_ / "xdg/quietus/prefs.db").string(), "preference store"},
      {(home_ / "script-link.jsonl").string(), "--script"},
      {(home_ / "out-of-folder.jsonl").string(), "symbolic link"},
      {(home_ / "dangling.jsonl").string(), "symbolic link"},
      {(home_ / "notes-copy.txt").string(), "not a file of this kind"},
      {(home_ / "elsewhere").string(), "not a plain file"},
  };
  // Taken after the links and copies are in place. One pair serves all rows, since a refused run
  // must change nothing.
  const auto before = snapshot(home_.path());
  const auto storeBefore = snapshot(data_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::string out;
    EXPECT_EQ(runQuietus(home_.path(),
                         "--headless --data-dir " + q(data_.path()) + " --script " + q(script) +
                             " --record " + q(c.record),
                         out),
              2);
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    // Comparing whole folders also catches a file that was added or removed, not just changed
    // bytes.
    EXPECT_EQ(snapshot(home_.path()), before);
    EXPECT_EQ(snapshot(data_.path()), storeBefore);
  }
  EXPECT_FALSE(fs::exists(home_ / "elsewhere/new.jsonl"));
}

TEST_F(RecordSafetyTest, ARecordingIsANewFileThatReplacesOnlyAnEarlierRecording) {
  const fs::path rec = home_ / "rec.jsonl";
  const std::string args = "--headless --data-dir " + q(data_.path()) + " --script " +
                           q(home_ / "script.jsonl") + " --record " + q(rec);
  std::string out;
  ASSERT_EQ(runQuietus(home_.path(), args, out), 0) << out;
  const std::string first = readFile(rec);
  // rfind from position 0 can match at the very start only, so this asks whether the text begins
  // with the header.
  EXPECT_EQ(first.rfind("# quietus recording", 0), 0u) << first;
  // An earlier recording is replaced by a new file: another name of the old one keeps
  // what it held.
  fs::create_hard_link(rec, home_ / "kept.jsonl");
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // next run. Both names still share one file here, so rec.jsonl has the extra line as well.
  // Afterwards rec.jsonl must be back to `first` while kept.jsonl keeps the line; truncating in
  // place would have emptied both names.
  std::ofstream(home_ / "kept.jsonl", std::ios::app) << "{\"wait\": 9}\n";
  ASSERT_EQ(runQuietus(home_.path(), args, out), 0) << out;
  EXPECT_EQ(readFile(rec), first);
  EXPECT_EQ(readFile(home_ / "kept.jsonl"), first + "{\"wait\": 9}\n");
  // Nothing of the temporary name is left behind.
  for (const auto& e : fs::directory_iterator(home_.path()))
    EXPECT_EQ(e.path().filename().string().find(".rec.jsonl."), std::string::npos) << e.path();
}

}  // namespace
