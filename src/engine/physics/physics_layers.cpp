/*
 * Keeps a name and a 32-bit row of touching layers for each of 32 layers. Names are found by
 * linear search and turned into mask bits, while setCollide writes both halves of the matrix so
 * that collide can read a single row. Setters log bad input and leave the tables as they were.
 */
#include "engine/physics/physics_layers.h"

#include <string>

#include "engine/core/log.h"

namespace eng {

PhysicsLayers::PhysicsLayers() {
  rows_.fill(kAllLayers);
  names_[kDefault] = "Default";
  names_[kObstacle] = "Obstacle";
}

bool PhysicsLayers::setNames(std::span<const LayerName> names) {
  bool all = true;
  // The call stands left of && so that it still runs after an earlier row was refused.
  for (const LayerName& n : names) all = setName(n.layer, n.name) && all;
  return all;
}

bool PhysicsLayers::setName(std::uint32_t layer, std::string_view name) {
  if (layer >= kLayerCount) {
    Log::warning("PhysicsLayers::setName: layer " + std::to_string(layer) +
                 " is out of range; use 0..31");
    return false;
  }
  if (name.empty()) {
    Log::warning("PhysicsLayers::setName: empty name for layer " + std::to_string(layer));
    return false;
  }
  const int owner = find(name);
  // Giving a layer its own name again passes; only a different owner is refused.
  if (owner >= 0 && static_cast<std::uint32_t>(owner) != layer) {
    Log::warning("PhysicsLayers::setName: \"" + std::string(name) + "\" already names layer " +
                 std::to_string(owner));
    return false;
  }
  names_[layer] = std::string(name);
  return true;
}

std::string_view PhysicsLayers::name(std::uint32_t layer) const {
  // The view points into names_, so it holds only until the layer is renamed.
  return layer < kLayerCount ? std::string_view(names_[layer]) : std::string_view();
}

int PhysicsLayers::find(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would match one of them, layer 1 after
  // construction.
  if (name.empty()) return -1;
  for (std::uint32_t i = 0; i < kLayerCount; ++i) {
    if (names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::uint32_t PhysicsLayers::maskOf(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = find(n);
    if (layer < 0) {
      Log::warning("PhysicsLayers::maskOf: no layer is named \"" + std::string(n) + "\"");
      continue;
    }
    mask |= layerBit(static_cast<std::uint32_t>(layer));
  }
  return mask;
}

bool PhysicsLayers::collide(std::uint32_t a, std::uint32_t b) const {
  if (a >= kLayerCount || b >= kLayerCount) return false;
  return (rows_[a] & layerBit(b)) != 0;
}

void PhysicsLayers::setCollide(std::uint32_t a, std::uint32_t b, bool collide) {
  if (a >= kLayerCount || b >= kLayerCount) {
    Log::warning("PhysicsLayers::setCollide: layer pair (" + std::to_string(a) + ", " +
                 std::to_string(b) + ") is out of range; use 0..31");
    return;
  }
  if (collide) {
    rows_[a] |= layerBit(b);
    rows_[b] |= layerBit(a);
  } else {
    // With every pair colliding, clearing (0, 4) leaves row 0 at 0xFFFFFFEF and row 4 at
    // 0xFFFFFFFE.
    rows_[a] &= ~layerBit(b);
    rows_[b] &= ~layerBit(a);
  }
}

std::uint32_t PhysicsLayers::collisionMask(std::uint32_t layer) const {
  return layer < kLayerCount ? rows_[layer] : 0u;
}

}  // namespace eng
