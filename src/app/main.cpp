// quietus: the game in a window, the headless runner, the demo and the content checker.
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/options.h"
#include "app/script_runner.h"

#if __has_include("app/window_app.h")
#include "app/window_app.h"
#define QUIETUS_HAS_WINDOW 1
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "quietus: " << parsed.error << "\n" << usageText();
    return 2;
  }
  const AppOptions& o = parsed.options;
  if (o.help) {
    std::cout << usageText();
    return 0;
  }
  if (!o.scriptFile.empty()) return runScriptFile(o, std::cout, std::cerr);
  if (o.headless) return runHeadlessDemo(o, std::cout, std::cerr);
#ifdef QUIETUS_HAS_WINDOW
  return runWindowed(o);
#else
  std::cerr << "quietus: this build has no window frontend yet; use --headless\n";
  return 1;
#endif
}
