// A stage file as a load reads it: the JSON reader, the stage reader with the game's
// object kinds and templates, the navigation mesh and the whole-stage rules. The file
// takes the stage name the input gives (its last letter sets the stage's type and so
// its rules), or Fuzz_O.
#include <nlohmann/json.hpp>

#include "app/content_check.h"
#include "engine/assets/stage_catalog.h"
#include "fuzz_support.h"

namespace {

std::string stageName(std::string_view text) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object() && doc.contains("name") && doc["name"].is_string()) {
    const std::string name = doc["name"];
    if (eng::StageCatalog::isValidName(name) && name.rfind("Fuzz_", 0) == 0) return name;
  }
  return "Fuzz_O";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& content = fuzz::contentCopy();
  const std::string_view text = fuzz::asText(data, size);
  const std::string name = stageName(text);
  const auto file = content / "scenes" / (name + ".json");
  fuzz::writeFile(file, text);
  (void)checkStage(content, name);
  std::filesystem::remove(file);
  return 0;
}
