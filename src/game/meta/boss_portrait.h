#pragma once
// Boss portraits drawn from panels: a backdrop, a face, hair or a helmet, eyes, brows
// and a mouth, each portrait with its own palette and shapes.
#include <glm/glm.hpp>

namespace eng {
class Object;
class World;
}  // namespace eng

namespace boss_portrait {

// How many different portraits there are (the board's headS).
int Count();
// Fills `parent` (a size.x by size.y rectangle) with portrait `index` (taken modulo Count()).
void Build(eng::World& world, eng::Object& parent, int index, glm::vec2 size);

}  // namespace boss_portrait
