// A headless run (the demo, the bot, a script) without --data-dir plays on a store of its
// own and leaves the player's saved progress alone; with --data-dir it uses the folder
// given.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

#ifndef QUIETUS_BINARY
#define QUIETUS_BINARY "quietus"
#endif

namespace {

namespace fs = std::filesystem;

int runQuietus(const fs::path& home, const std::string& args, std::string& output) {
  // The user's data directory is found through these two; the run gets fresh ones.
  const std::string cmd = "HOME='" + home.string() + "' XDG_DATA_HOME='" +
                          (home / "data").string() + "' SDL_AUDIODRIVER=dummy " + QUIETUS_BINARY +
                          " " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  return pclose(pipe);
}

TEST(ThrowawayStoreTest, HeadlessRunsWithoutDataDirLeaveTheSavedProgressAlone) {
  // A script that spends and saves: on the player's store it would cost real coins.
  const std::string script = R"({"until": {"screens": ["Menu"]}, "timeout": 10})"
                             "\n"
                             R"({"call": "Wallet.Earn10Coins"})"
                             "\n";
  for (const char* args : {"--headless --seconds 2", "--autoplay --headless --seconds 15",
                           "--headless --script SCRIPT"}) {
    SCOPED_TRACE(args);
    TempDir home;
    home.write("script.jsonl", script);
    std::string line = args;
    if (const auto at = line.find("SCRIPT"); at != std::string::npos)
      line.replace(at, 6, "'" + (home / "script.jsonl").string() + "'");
    std::string output;
    EXPECT_EQ(runQuietus(home.path(), line, output), 0) << output;
    EXPECT_FALSE(fs::exists(home / "data")) << output;
    EXPECT_FALSE(fs::exists(home / ".local")) << output;
  }
}

TEST(ThrowawayStoreTest, AHeadlessRunWithDataDirKeepsItsStoreThere) {
  TempDir home;
  TempDir data;
  std::string output;
  EXPECT_EQ(runQuietus(home.path(),
                       "--headless --seconds 2 --data-dir '" + data.path().string() + "'", output),
            0)
      << output;
  EXPECT_TRUE(fs::exists(data / "prefs.db")) << output;
  EXPECT_FALSE(fs::exists(home / "data")) << output;
}

}  // namespace
