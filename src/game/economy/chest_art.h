#pragma once
// The pictures of the level-complete chest and of its reward heaps, painted by our
// own code into the World's texture library: per skin ("hong" red, "lvse" green,
// "zise" purple) a body, a closed lid and the open lid's inside; shared by all skins
// the lock, the glow behind the chest, its light rays, the light from the open box
// and a sparkle; and the two currency icons of a heap.
//
// Names: "chest_<skin>_body", "chest_<skin>_lid", "chest_<skin>_lid_open",
// "chest_lock", "chest_glow", "chest_rays", "chest_light", "chest_sparkle",
// "treasure_coin", "treasure_gem". The skeleton content names them; the content
// check refuses any other.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class World;
}

namespace chest_art {

// Every picture's name.
const std::vector<std::string>& ImageNames();
bool IsImage(std::string_view name);
// The picture's own size in pixels; (0, 0) for an unknown name.
glm::vec2 ImageSize(std::string_view name);
// Registers every picture with `world`'s texture library; each is painted the first
// time something draws it.
void Register(eng::World& world);

}  // namespace chest_art
