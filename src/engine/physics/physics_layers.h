#pragma once
// Named collision layers and the symmetric 32x32 matrix of which layers touch.
//
// The engine names two layers of its own, which its stage loader, line of sight
// and character bodies rely on:
//   0 "Default"    walkable ground and anything not told otherwise
//   4 "Obstacle"   walls and props: block movement and sight
// Every other number (1..3, 5..31) is the application's to name through setName or
// setNames before content that refers to it is loaded; content names layers, the
// numbers only need to be stable within a run. Every pair collides until the
// matrix says otherwise.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::uint32_t kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Bit of `layer` in a layer mask; zero for a layer outside [0, 31].
constexpr std::uint32_t layerBit(std::uint32_t layer) {
  return layer < kLayerCount ? (1u << layer) : 0u;
}

// One row of an application's layer table: `layer` [0, 31] is called `name`.
struct LayerName {
  std::uint32_t layer = 0;
  std::string_view name;
};

class PhysicsLayers {
 public:
  static constexpr std::uint32_t kDefault = 0;
  static constexpr std::uint32_t kObstacle = 4;

  // "Default" and "Obstacle" named, every pair colliding.
  PhysicsLayers();

  // Names `layer` [0, 31]; false (and logged) for a bad index, an empty name or
  // a name another layer already has. Renaming a layer frees its old name.
  bool setName(std::uint32_t layer, std::string_view name);
  // setName for every row in order; false when any row was refused (the others
  // still apply).
  bool setNames(std::span<const LayerName> names);
  // Name of `layer`, empty when unnamed or out of range.
  std::string_view name(std::uint32_t layer) const;
  // Layer index of `name`, or -1 when no layer has it.
  int find(std::string_view name) const;
  // Mask with the bits of the named layers; unknown names are logged and left out.
  std::uint32_t maskOf(std::initializer_list<std::string_view> names) const;

  // Whether bodies on layers `a` and `b` touch; false for an index out of range.
  bool collide(std::uint32_t a, std::uint32_t b) const;
  // Sets both (a, b) and (b, a); an index out of range is logged and ignored.
  void setCollide(std::uint32_t a, std::uint32_t b, bool collide);
  // Mask of the layers that `layer` touches (its row of the matrix).
  std::uint32_t collisionMask(std::uint32_t layer) const;

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<std::uint32_t, kLayerCount> rows_;
};

}  // namespace eng
