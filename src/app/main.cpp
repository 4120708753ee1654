// quietus: the game in a window, the headless runner, the demo and the content checker.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/autoplay.h"
#include "app/content_check.h"
#include "app/options.h"
#include "app/record_path.h"
#include "app/script_runner.h"
#include "app/window_app.h"

namespace {

// A store of its own for a headless or scripted run without --data-dir, removed when the
// run ends: a demo, a bot or a test script playing in the background must not spend or
// overwrite the player's saved coins, gems, settings and heroes.
class ThrowawayStore {
 public:
  ThrowawayStore() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "quietus-XXXXXX").string();
    if (ec) pattern = "/tmp/quietus-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ThrowawayStore() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ThrowawayStore(const ThrowawayStore&) = delete;
  ThrowawayStore& operator=(const ThrowawayStore&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "quietus: " << parsed.error << "\n" << usageText();
    return 2;
  }
  AppOptions& o = parsed.options;
  if (o.help) {
    std::cout << usageText();
    return 0;
  }
  if (o.checkContent) return runContentCheck(o, std::cout, std::cerr);
  if (std::string why = refuseRecordPath(o); !why.empty()) {
    std::cerr << "quietus: " << why << "\n";
    return 2;
  }
  // Scripts, like the demo and the bot headless, are tests and tools: without
  // --data-dir they play on a store of their own, never on the player's progress.
  std::optional<ThrowawayStore> throwaway;
  if ((o.headless || !o.scriptFile.empty()) && o.dataDir.empty()) {
    throwaway.emplace();
    if (throwaway->path().empty()) {
      std::cerr << "quietus: no temporary folder for the run's store; give --data-dir\n";
      return 1;
    }
    o.dataDir = throwaway->path();
  }
  if (!o.scriptFile.empty() && o.headless) return runScriptFile(o, std::cout, std::cerr);
  if (o.autoplay && o.headless) return runAutoplay(o, std::cout, std::cerr);
  if (o.headless) return runHeadlessDemo(o, std::cout, std::cerr);
  return runWindowed(o);
}
