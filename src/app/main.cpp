// quietus: the game in a window, the headless runner, the demo and the content checker.
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/autoplay.h"
#include "app/content_check.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "app/window_app.h"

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
  if (o.checkContent) return runContentCheck(o, std::cout, std::cerr);
  if (!o.scriptFile.empty() && o.headless) return runScriptFile(o, std::cout, std::cerr);
  if (o.autoplay && o.headless) return runAutoplay(o, std::cout, std::cerr);
  if (o.headless) return runHeadlessDemo(o, std::cout, std::cerr);
  return runWindowed(o);
}
