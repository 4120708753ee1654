// The roster text of the preference "RoleData" as the roster reads it, whatever a stored
// value holds: every entry read back from the text written for it is the same entry.
#include <cstdlib>

#include "fuzz_support.h"
#include "game/meta/roster_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::asText(data, size));
  for (int cards : {0, 1, 6, 64}) {
    const std::vector<roster_text::Entry> entries = roster_text::Read(text, cards);
    if (static_cast<int>(entries.size()) != cards) std::abort();
    const std::vector<roster_text::Entry> again =
        roster_text::Read(roster_text::Write(entries), cards);
    for (int j = 0; j < cards; ++j) {
      const auto& a = entries[static_cast<std::size_t>(j)];
      const auto& b = again[static_cast<std::size_t>(j)];
      if (a.unlocked != b.unlocked || a.dispatched != b.dispatched || a.level != b.level ||
          a.level < 0 || a.level > roster_text::kTopLevel)
        std::abort();  // the roster would change on its own from one start to the next
    }
  }
  return 0;
}
