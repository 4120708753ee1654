// Script lines as `quietus --script` reads them: parsed and checked, and every `until`
// condition matched against a dump-shaped state.
#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "fuzz_support.h"

namespace {

const nlohmann::json& sampleState() {
  static const nlohmann::json state = nlohmann::json::parse(R"({
    "time": 1.5, "GStat": "OnGame", "screens": ["GameHud"], "popup": null,
    "prefs": {"coin": 10, "gem": 0, "RoleData": "1,0,0"},
    "player": {"position": [2, 0, 4], "alive": true, "weapon": "Knife"},
    "guards": [{"name": "Guard_1", "alive": false, "position": [8.5, 0, 4]}],
    "hud": {"guards": 2, "label": "2", "allClear": false, "bossBar": null}})");
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScriptParse parsed = parseScript(std::string(fuzz::asText(data, size)));
  for (const ScriptLine& line : parsed.lines) {
    if (line.command.contains("until"))
      (void)conditionHolds(line.command.at("until"), sampleState());
  }
  return 0;
}
