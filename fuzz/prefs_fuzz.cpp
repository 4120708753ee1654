// Saved preference values as the game meets them at start: the input is the object of a
// script's leading `pref` line (keys and 32-bit integers, booleans or strings), written
// to a fresh store before a headless game boots to the menu, finishes a stage and
// starts the next (past the weapon lottery).
#include <algorithm>
#include <sstream>

#include "app/options.h"
#include "app/script_runner.h"
#include "fuzz_support.h"

#ifndef QUIETUS_CONTENT_DIR
#define QUIETUS_CONTENT_DIR "content"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& dir = fuzz::contentCopy();
  const auto dataDir = dir / "fuzz-data";
  std::filesystem::remove_all(dataDir);  // every input starts from an empty store
  std::filesystem::create_directories(dataDir);

  std::string prefs(fuzz::asText(data, size));
  std::replace(prefs.begin(), prefs.end(), '\n', ' ');  // one script line
  fuzz::writeFile(dir / "fuzz.jsonl", "{\"pref\": " + prefs +
                                          "}\n"
                                          "{\"wait\": 0.2}\n"
                                          "{\"dump\": true}\n"
                                          "{\"call\": \"MapCreatManager.MapFinish\"}\n"
                                          "{\"wait\": 0.5}\n"
                                          "{\"dump\": true}\n"
                                          "{\"click\": \"Btn_Start\"}\n"
                                          "{\"wait\": 0.3}\n"
                                          "{\"click\": \"Btn_LotterySkip\"}\n"
                                          "{\"wait\": 0.5}\n"
                                          "{\"dump\": true}\n");
  AppOptions options;
  options.headless = true;
  options.skipBoot = true;
  options.dataDir = dataDir.string();
  options.contentDir = QUIETUS_CONTENT_DIR;
  options.scriptFile = (dir / "fuzz.jsonl").string();
  std::ostringstream out, err;
  (void)runScriptFile(options, out, err);
  return 0;
}
