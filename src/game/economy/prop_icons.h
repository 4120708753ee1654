#pragma once
// The icons of the lottery's props and of the coin flight, drawn by our own code into the
// world's texture library under the names kPropIconNames lists ("prop_Darts", ...,
// "icon_coin", "icon_gem"). Each is a 128 x 128 picture on a transparent ground.
#include <span>
#include <string_view>

namespace eng {
class World;
}

// Every icon name this file draws.
std::span<const std::string_view> PropIconNames();
bool IsPropIcon(std::string_view name);
// Draws every icon into the world's texture library (once per world is enough).
void AddPropIcons(eng::World& world);
