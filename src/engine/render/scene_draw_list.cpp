/*
 * Walks the World's mesh renderers once per call and sorts the ones in view into an opaque and a
 * transparent list. The camera has to come first, because its projection times view gives the
 * planes that meshes are culled against and its view gives the depth they are sorted by. A mesh is
 * tested as a sphere, whose radius is the unit mesh's bound times the object's largest scale.
 */
#include "engine/render/scene_draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace eng {
namespace {

// The six planes of the view volume, as (normal, offset) with inside >= 0.
struct Frustum {
  glm::vec4 planes[6];

  // Clip space keeps a point when x, y and z lie between -w and w, so the w row plus or minus
  // another row gives a plane that is >= 0 inside.
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);  // rows of m
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // With unit normals the plane value is a distance in world units, which outside() can compare
    // with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }

  // Rejects a sphere only when it lies wholly behind one plane; one just past a corner of the view
  // may still be kept, which costs a draw but loses no mesh.
  bool outside(const glm::vec3& centre, float radius) const {
    for (const auto& p : planes) {
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    }
    return false;
  }
};

}  // namespace

float primitiveBoundingRadius(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Box:
      // Half diagonals rounded up so the sphere never cuts the mesh: sqrt(3) / 2 = 0.86603 becomes
      // 0.8661.
      return 0.8661f;
    case PrimitiveKind::Plane:
    case PrimitiveKind::Quad:
      return 0.7072f;
    case PrimitiveKind::Sphere:
      return 0.5f;
    case PrimitiveKind::Cylinder:
      return 0.7072f;
    case PrimitiveKind::Capsule:
      return 1.0f;
    case PrimitiveKind::Cone:
      return 1.4143f;
  }
  return 1.5f;
}

void buildSceneDrawList(const World& world, float aspect, SceneDrawList& out) {
  out.opaque.clear();
  out.transparent.clear();
  out.culled = 0;
  const Camera* camera = Camera::main(world);
  out.hasCamera = camera != nullptr;
  // The matrices and light still hold the previous call's values here, so readers must check
  // hasCamera first.
  if (!camera) return;
  out.view = camera->viewMatrix();
  out.projection = camera->projectionMatrix(aspect);
  out.clearColor = camera->clearColor;
  if (const Light* light = world.findComponent<Light>(); light && light->isActiveAndEnabled()) {
    out.lightDirection = light->unitDirection();
    out.lightColor = light->color;
    out.ambient = light->ambient;
  } else {
    // A default Light supplies the values, so a light that was switched off does not linger in a
    // reused list.
    const Light defaults;
    out.lightDirection = defaults.unitDirection();
    out.lightColor = defaults.color;
    out.ambient = defaults.ambient;
  }

  const Frustum frustum(out.projection * out.view);
  for (const MeshRenderer* r : world.findComponents<MeshRenderer>()) {
    if (!r->visible || !r->isActiveAndEnabled()) continue;
    MeshDrawItem item;
    item.kind = r->kind;
    item.material = &r->material;
    item.model = r->transform().localToWorld();
    const glm::vec3 centre(item.model[3]);
    const float scale =
        std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                  glm::length(glm::vec3(item.model[2]))});
    // The cone's origin is its apex, not its middle: test the sphere around its middle.
    const glm::vec3 middle =
        r->kind == PrimitiveKind::Cone ? glm::vec3(item.model * glm::vec4(0, 0, 0.5f, 1)) : centre;
    // Seen from its middle, the cone's rim is 1 out and 0.5 along: sqrt(1.25) = 1.1180, tighter
    // than the 1.4143 measured from the apex.
    const float radius =
        (r->kind == PrimitiveKind::Cone ? 1.1181f : primitiveBoundingRadius(r->kind)) * scale;
    if (frustum.outside(middle, radius)) {
      ++out.culled;
      continue;
    }
    // The camera looks down -z in view space, so the sign is turned to make depth grow with
    // distance.
    item.depth = -(out.view * glm::vec4(centre, 1.0f)).z;
    (r->material.transparent ? out.transparent : out.opaque).push_back(item);
  }
  std::stable_sort(
      out.opaque.begin(), out.opaque.end(), [](const MeshDrawItem& a, const MeshDrawItem& b) {
        if (a.material->texture != b.material->texture)
          return a.material->texture < b.material->texture;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.depth < b.depth;  // near first, so the depth test rejects hidden pixels early
      });
  std::stable_sort(out.transparent.begin(), out.transparent.end(),
                   [](const MeshDrawItem& a, const MeshDrawItem& b) { return a.depth > b.depth; });
}

}  // namespace eng
