// A screen layout file (content/ui/*.json) as the screen factory reads and checks it.
#include "fuzz_support.h"
#include "game/services/ui_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto folder = fuzz::contentCopy() / "ui";
  fuzz::writeFile(folder / "Fuzz.json", fuzz::asText(data, size));
  (void)ui_factory::Load("Fuzz", folder);
  return 0;
}
