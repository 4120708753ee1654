// The chest's skeleton file (content/skeletons/chest.json) as the chest screen loads it:
// the skeleton reader, then the images, skins and animations the screen needs.
#include "fuzz_support.h"
#include "game/economy/compate_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& content = fuzz::contentCopy();
  fuzz::writeFile(compate_screen::SkeletonPath(content), fuzz::asText(data, size));
  (void)compate_screen::LoadSkeleton(content);
  return 0;
}
