/*
 * Turns a named object template into a live projectile. SpawnProjectile first runs
 * Projectiles::Check, which gives an empty string for a usable template or the reason for refusal,
 * so building starts only after a pass. Both read the library set through SetTemplates, which has
 * to be called before the first shot.
 */
#include "game/player/projectiles.h"

#include "engine/assets/template_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/bullets_control.h"

namespace {
// Borrowed, never freed here: the library must outlive its use by Check and SpawnProjectile.
eng::TemplateLibrary* g_templates = nullptr;
constexpr const char* kKind = "Projectile";
}  // namespace

void Projectiles::SetTemplates(eng::TemplateLibrary* templates) { g_templates = templates; }

std::string Projectiles::Check(const std::string& name) {
  if (!g_templates) return "no object templates are loaded";
  auto t = g_templates->get(name);
  if (!t) return eng::describe(t.errors());
  if ((*t)->kind != kKind) {
    return "template \"" + name + "\" is a \"" + (*t)->kind + "\", not a \"" + kKind + "\"";
  }
  return "";
}

eng::Object* SpawnProjectile(eng::World& world, const std::string& templateName,
                             const glm::vec3& position) {
  if (std::string why = Projectiles::Check(templateName); !why.empty()) {
    eng::Log::error("cannot fire \"" + templateName + "\": " + why);
    return nullptr;
  }
  // Check has just proved that the library is set and the lookup succeeds, so both dereferences
  // hold.
  const eng::ObjectTemplate& t = **g_templates->get(templateName);
  eng::Object& o = world.createObject(templateName);
  o.setTag(t.tag);
  o.setLayer(static_cast<int>(eng::PhysicsLayers::kBullets));
  o.transform().setPosition(position);
  const glm::vec3 size = t.visual.present ? t.visual.size : glm::vec3(0.12f, 0.12f, 0.6f);
  // The size scales this child, not the root, which carries the collider; the trigger radius
  // therefore stays independent of the look.
  eng::Object& look = world.createObject("Look", &o);
  look.transform().setLocalScale(size);
  auto& renderer = look.add<eng::MeshRenderer>(t.visual.present ? t.visual.primitive : eng::PrimitiveKind::Box,
                                               t.visual.present ? t.visual.color : glm::vec4(0.9f, 0.8f, 0.3f, 1.0f));
  renderer.material.unlit = true;
  BulletsControl& control = o.add<BulletsControl>();
  // A template without this field keeps the component's own default speed.
  control.bulletsSpeed = t.fields.value("bulletsSpeed", control.bulletsSpeed);
  control.isRebound = t.fields.value("isRebound", false);
  eng::RigidBody& body = o.add<eng::RigidBody>();
  // Kinematic, so forces and gravity do not move the body.
  body.setKinematic(true);
  eng::Collider& trigger = o.add<eng::Collider>();
  trigger.setSphere(t.fields.value("radius", 0.25f));
  trigger.setTrigger(true);
  return &o;
}
