#pragma once
// Command-line options of the quietus executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;
  bool autoplay = false;
  bool checkContent = false;
  bool skipBoot = false;
  bool fullscreen = false;
  bool help = false;
  bool stats = false;       // --stats: print frame time and CPU figures when the window closes
  bool bareWindow = false;  // --bare-window: the window, GL context and renderer alone, no game
  bool dumpAtExit = false;  // --dump-at-exit: print the state (hash included) as the run ends
  std::string scriptFile;   // --script FILE (in the window unless --headless)
  std::string recordFile;   // --record FILE
  std::uint64_t seed = 1;   // --seed N
  std::string dataDir;      // --data-dir DIR (empty: the user's data directory)
  std::string contentDir;   // --content DIR (empty: the built-in content folder)
  std::string channel;      // --channel CODE
  std::string language;     // --lang zh|en (empty: the saved preference Language)
  bool adBoxes = false;     // --ads debug: the host draws its labelled ad boxes
  int windowWidth = 540;    // --window WxH
  int windowHeight = 960;
  std::string screenshotFile;    // --screenshot FILE
  float screenshotAfter = 1.0f;  // --after SECONDS
  float demoSeconds = 20.0f;     // --seconds N (headless demo and autoplay length)
};

struct ParsedOptions {
  AppOptions options;
  std::string error;  // empty when the command line was sound
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usageText();
// Default data directory: $XDG_DATA_HOME/quietus or ~/.local/share/quietus.
std::string defaultDataDir();
