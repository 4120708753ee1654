#pragma once
// Primitive meshes generated on the CPU: the only geometry the game draws.
//
// Every primitive is built in its object's local space with the engine's axes
// (y up, forward +Z) and unit size, so the object's scale gives its real size:
//   Box       1 x 1 x 1 cube centred on the origin
//   Plane     1 x 1 square in XZ at y = 0, facing +Y (floors)
//   Quad      1 x 1 square in XY at z = 0, facing -Z (towards a camera looking along +Z)
//   Sphere    radius 0.5, centred
//   Cylinder  radius 0.5, height 1 along Y, centred
//   Capsule   radius 0.5, total height 2 along Y (hemispheres included), centred
//   Cone      apex at the origin, opening along +Z, base of radius 1 at z = 1; so a
//             vision cone of range R and half-angle a is scale (R*tan a, h, R)
// Triangles wind so that (b - a) x (c - a) points out of the surface.
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace eng {

enum class PrimitiveKind : std::uint8_t { Box, Plane, Capsule, Cylinder, Cone, Sphere, Quad };
inline constexpr int kPrimitiveKindCount = 7;

// Name of a kind as content writes it ("Box", "Capsule", ...).
std::string_view primitiveKindName(PrimitiveKind kind);
// Parses a kind name (exact, case-sensitive); false when unknown.
bool parsePrimitiveKind(std::string_view name, PrimitiveKind& out);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;  // unit length
  glm::vec2 uv;      // texture coordinates in [0..1] over each face or around each body
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangle list
};

// Builds the unit mesh of `kind`. Round bodies use `segments` around their axis
// [Limits: 3 <= segments <= 256, clamped]; the low-poly look of the game uses the default.
MeshData makePrimitive(PrimitiveKind kind, int segments = 16);

}  // namespace eng
