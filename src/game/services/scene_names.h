#pragma once
// The two scenes built in code, by build index and name. Concept folders that load or
// recognise them include this, not the scene builders on top of them; stage scenes are
// files under content/scenes and have no build index.
#include <string_view>

namespace boot_scene {
constexpr int kBuildIndex = 0;
constexpr const char* kName = "Loading";
}  // namespace boot_scene

namespace main_scene {
constexpr int kBuildIndex = 1;
constexpr const char* kName = "Main";
}  // namespace main_scene

// "Loading" and "Main": names no stage may take.
inline bool IsBuiltInSceneName(std::string_view name) {
  return name == boot_scene::kName || name == main_scene::kName;
}
