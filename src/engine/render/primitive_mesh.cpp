/*
 * Builds unit meshes by appending vertices and indices to a Builder made afresh for each shape.
 * Flat shapes use face; round ones use lathe, with disc closing open ends. All triangles pass
 * through Builder::triangle, which settles their winding from the vertex normals, so vertices must
 * be added first and with outward normals. makePrimitive clamps the segment count and picks the
 * shape, while the two name functions share one table.
 */
#include "engine/render/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
  MeshData mesh;

  // The normal is scaled to unit length here, so it must not be zero. The returned index stays
  // good because vertices are only ever appended.
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    mesh.vertices.push_back({p, glm::normalize(n), uv});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  }

  // Adds a triangle wound so that its face normal agrees with its vertex normals;
  // degenerate triangles (poles, the cone's apex ring) are dropped.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& va = mesh.vertices[a];
    const auto& vb = mesh.vertices[b];
    const auto& vc = mesh.vertices[c];
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // The cross product's length is twice the area, so this drops areas below about 5e-8. Exact
    // zero would not do: sin(pi) in float leaves a pole ring with a tiny radius.
    if (glm::dot(face, face) < 1e-14f) return;
    // The box's +X face arrives with a cross product of (-1, 0, 0) against normals summing to (3,
    // 0, 0); the dot product is -3, so b and c swap.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }

  // Splits along the a-c diagonal, so the corners must be given in order around the edge.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // A flat square face: centre, outward normal and the two half-extent axes.
  void face(glm::vec3 centre, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    const auto a = vertex(centre - u - v, normal, {0, 0});
    const auto b = vertex(centre + u - v, normal, {1, 0});
    const auto c = vertex(centre + u + v, normal, {1, 1});
    const auto d = vertex(centre - u + v, normal, {0, 1});
    quad(a, b, c, d);
  }

  // A grid of rings around Y: ring r sits at height y(r) with radius rad(r) and the
  // normal given by nrm(r, angle). Consecutive rings are joined.
  template <class Ring>
  void lathe(int segments, int rings, Ring ring) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int r = 0; r <= rings; ++r) {
      // The first column is repeated at the end with u = 1; sharing it would run the texture
      // backwards across the last segment.
      for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        glm::vec3 p, n;
        ring(r, a, p, n);
        vertex(p, n, {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
      }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < segments; ++s) {
        // Rows hold segments + 1 vertices: with 16 segments, ring 2 and segment 3 give first + 37.
        const std::uint32_t i0 =
            first + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
        quad(i0, i0 + 1, i0 + 1 + row, i0 + row);
      }
    }
  }

  // A flat disc facing `normal` (+Y or -Y, or +Z for the cone's base).
  void disc(glm::vec3 centre, glm::vec3 normal, glm::vec3 u, glm::vec3 v, float radius,
            int segments) {
    // The disc has its own vertices, so its flat normal does not blend with the side's and the rim
    // stays sharp.
    const auto c = vertex(centre, normal, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec2 cs(std::cos(a), std::sin(a));
      // u and v must be perpendicular unit vectors for the rim to be a circle of this radius.
      vertex(centre + radius * (cs.x * u + cs.y * v), normal, 0.5f + 0.5f * cs);
    }
    for (int s = 0; s < segments; ++s) {
      triangle(c, first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>(s) + 1);
    }
  }
};

MeshData box() {
  Builder b;
  const float h = 0.5f;
  // u runs to the right and v up for a viewer facing each face (right = up x forward).
  b.face({h, 0, 0}, {1, 0, 0}, {0, 0, h}, {0, h, 0});
  b.face({-h, 0, 0}, {-1, 0, 0}, {0, 0, -h}, {0, h, 0});
  b.face({0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, h});
  b.face({0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, -h});
  b.face({0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});
  b.face({0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, h, 0});
  // Without the move, returning a member would copy the mesh.
  return std::move(b.mesh);
}

MeshData sphere(int segments) {
  Builder b;
  // At least two rings are needed: with one, both ends would be poles and every triangle would be
  // dropped.
  const int rings = std::max(2, segments / 2);
  b.lathe(segments, rings, [&](int r, float a, glm::vec3& p, glm::vec3& n) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom
    n = {std::sin(phi) * std::cos(a), -std::cos(phi), std::sin(phi) * std::sin(a)};
    p = 0.5f * n;
  });
  return std::move(b.mesh);
}

MeshData cylinder(int segments) {
  Builder b;
  b.lathe(segments, 1, [](int r, float a, glm::vec3& p, glm::vec3& n) {
    n = {std::cos(a), 0, std::sin(a)};
    p = {0.5f * n.x, r == 0 ? -0.5f : 0.5f, 0.5f * n.z};
  });
  b.disc({0, 0.5f, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f, segments);
  b.disc({0, -0.5f, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f, segments);
  return std::move(b.mesh);
}

MeshData capsule(int segments) {
  Builder b;
  // Rings: a hemisphere below (y from -1 to -0.5), the straight side, a hemisphere above.
  const int cap = std::max(2, segments / 4);
  // Both caps have a ring at their equator, and the strip between those two is the straight side.
  // With 16 segments cap is 4: ring 4 lies at y = -0.5, ring 5 at y = 0.5 and ring 9 is the top
  // pole.
  const int rings = 2 * cap + 1;
  b.lathe(segments, rings, [&](int r, float a, glm::vec3& p, glm::vec3& n) {
    float phi;  // polar angle from the bottom
    float centreY;
    if (r <= cap) {
      phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(cap);
      centreY = -0.5f;
    } else {
      phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r - cap - 1) / static_cast<float>(cap);
      centreY = 0.5f;
    }
    n = {std::sin(phi) * std::cos(a), -std::cos(phi), std::sin(phi) * std::sin(a)};
    p = glm::vec3(0, centreY, 0) + 0.5f * n;
  });
  return std::move(b.mesh);
}

MeshData cone(int segments) {
  Builder b;
  // Radius and height are both 1, so the side slopes at 45 degrees and its normal has equal
  // outward and -Z parts.
  const float k = 1.0f / std::sqrt(2.0f);
  b.lathe(segments, 1, [&](int r, float a, glm::vec3& p, glm::vec3& n) {
    n = {k * std::cos(a), k * std::sin(a), -k};
    // The apex is repeated for each angle so that every side keeps its own normal there; of each
    // quad only the triangle with two base corners survives.
    p = r == 0 ? glm::vec3(0.0f) : glm::vec3(std::cos(a), std::sin(a), 1.0f);
  });
  b.disc({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1.0f, segments);
  return std::move(b.mesh);
}

}  // namespace

std::string_view primitiveKindName(PrimitiveKind kind) {
  // Indexed by enum value, so the order must match PrimitiveKind.
  static constexpr std::array<std::string_view, kPrimitiveKindCount> names = {
      "Box", "Plane", "Capsule", "Cylinder", "Cone", "Sphere", "Quad"};
  return names[static_cast<std::size_t>(kind)];
}

bool parsePrimitiveKind(std::string_view name, PrimitiveKind& out) {
  // Searches the same table, so names read back as written; `out` is untouched when nothing
  // matches.
  for (int i = 0; i < kPrimitiveKindCount; ++i) {
    if (primitiveKindName(static_cast<PrimitiveKind>(i)) == name) {
      out = static_cast<PrimitiveKind>(i);
      return true;
    }
  }
  return false;
}

MeshData makePrimitive(PrimitiveKind kind, int segments) {
  // Fewer than three segments enclose no volume.
  segments = std::clamp(segments, 3, 256);
  switch (kind) {
    case PrimitiveKind::Box:
      return box();
    case PrimitiveKind::Plane: {
      Builder b;
      b.face({0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
      return std::move(b.mesh);
    }
    case PrimitiveKind::Quad: {
      Builder b;
      // For a viewer looking along +Z with y up, +X is to the right, so the texture is not
      // mirrored.
      b.face({0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
      return std::move(b.mesh);
    }
    case PrimitiveKind::Sphere:
      return sphere(segments);
    case PrimitiveKind::Cylinder:
      return cylinder(segments);
    case PrimitiveKind::Capsule:
      return capsule(segments);
    case PrimitiveKind::Cone:
      return cone(segments);
  }
  // Reached only by a value outside the enum's names, which yields an empty mesh.
  return {};
}

}  // namespace eng
