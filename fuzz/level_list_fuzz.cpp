// The level list (data asset LevelSceneNames) checked against the repository's stages.
#include "app/content_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& content = fuzz::contentCopy();
  fuzz::writeFile(content / "data" / "LevelSceneNames.json", fuzz::asText(data, size));
  (void)checkDataAssets(content);
  return 0;
}
