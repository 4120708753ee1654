// The other data assets the game reads by name (the sounds and music, the loading tips):
// the input replaces each of them in turn and goes through every asset's check.
#include "app/content_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& content = fuzz::contentCopy();
  for (const char* name : {"AudioManager", "LoadingTips"}) {
    const auto file = content / "data" / (std::string(name) + ".json");
    const auto saved = content / "data" / (std::string(name) + ".saved");
    std::filesystem::copy_file(file, saved, std::filesystem::copy_options::overwrite_existing);
    fuzz::writeFile(file, fuzz::asText(data, size));
    (void)checkDataAssets(content);
    std::filesystem::rename(saved, file);
  }
  return 0;
}
