/*
 * Fires projectiles built from templates and reuses the spent ones. SpawnProjectile checks the
 * template, then takes a hidden object from the world's pool or, when there is none, builds a new
 * one. A new projectile gets a recycle callback that leads to Recycle, which hides it and puts it
 * back. The pools are keyed by template name, which is also the object's name, so a projectile
 * must not be renamed.
 */
#include "game/combat/projectiles.h"

#include <map>
#include <vector>

#include "engine/assets/stage_loader.h"
#include "engine/assets/template_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/bullets_control.h"
#include "game/services/game_layers.h"
#include "game/services/run_state.h"

namespace {
constexpr const char* kKind = "Projectile";

// The templates of the run's stage files, or null before they are opened.
eng::TemplateLibrary* templates() {
  eng::StageLoader* stages = RunState::Current().stages.get();
  return stages ? &stages->templates() : nullptr;
}

// Spent projectiles by template name, kept hidden until the next shot: the run state's
// of the world, so a new run starts with empty pools.
struct Pool {
  // An object can be destroyed while it waits here, so takePooled tests each entry it takes out.
  std::map<std::string, std::vector<eng::Ref<eng::Object>>, std::less<>> byTemplate;
};
Pool& pool(eng::World& world) { return RunState::Of(world).part<Pool>(); }

// A pooled projectile of `name` that still exists, or null.
eng::Object* takePooled(eng::World& world, const std::string& name) {
  auto& list = pool(world).byTemplate[name];
  while (!list.empty()) {
    eng::Object* o = list.back().get();
    // Popped before the test, so entries of destroyed objects are dropped on the way to a usable
    // one.
    list.pop_back();
    if (o && !o->isDestroyed()) return o;
  }
  return nullptr;
}
}  // namespace

void Projectiles::Recycle(eng::Object& projectile) {
  projectile.setActive(false);
  // Nothing here looks for duplicates: recycling a projectile twice after one shot would let two
  // later shots share the object.
  pool(projectile.world()).byTemplate[projectile.name()].push_back(&projectile);
}

std::size_t Projectiles::Pooled() {
  eng::World* w = eng::World::current();
  if (!w) return 0;
  std::size_t n = 0;
  for (const auto& [name, list] : pool(*w).byTemplate) n += list.size();
  return n;
}

std::string Projectiles::Check(const std::string& name) {
  eng::TemplateLibrary* library = templates();
  if (!library) return "no object templates are loaded";
  auto t = library->get(name);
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
  // The check above has passed, so neither the library nor the lookup can come back empty here.
  const eng::ObjectTemplate& t = **templates()->get(templateName);
  const float speed = t.fields.value("bulletsSpeed", 5.0f);
  const bool rebound = t.fields.value("isRebound", false);
  if (eng::Object* again = takePooled(world, templateName)) {
    // A reused projectile still has the state its last flight left, so position, rotation, layer
    // and control are set again. Look and trigger radius stay as first built. It is activated
    // last, when all of this is in place.
    again->transform().setPosition(position);
    again->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    again->setLayer(static_cast<int>(GameLayers::Bullets));
    if (BulletsControl* control = again->get<BulletsControl>()) control->Rearm(100, speed, rebound);
    again->setActive(true);
    return again;
  }
  eng::Object& o = world.createObject(templateName);
  o.setTag(t.tag);
  o.setLayer(static_cast<int>(GameLayers::Bullets));
  o.transform().setPosition(position);
  const glm::vec3 size = t.visual.present ? t.visual.size : glm::vec3(0.12f, 0.12f, 0.6f);
  eng::Object& look = world.createObject("Look", &o);
  // Scaling the child and not the projectile keeps the trigger sphere on the parent at its own
  // radius.
  look.transform().setLocalScale(size);
  auto& renderer = look.add<eng::MeshRenderer>(
      t.visual.present ? t.visual.primitive : eng::PrimitiveKind::Box,
      t.visual.present ? t.visual.color : glm::vec4(0.9f, 0.8f, 0.3f, 1.0f));
  renderer.material.unlit = true;
  BulletsControl& control = o.add<BulletsControl>();
  // Set once, at creation: the reuse branch above relies on it still being there.
  control.recycle = [](eng::Object& spent) { Projectiles::Recycle(spent); };
  control.Rearm(100, speed, rebound);
  eng::RigidBody& body = o.add<eng::RigidBody>();
  body.setKinematic(true);
  eng::Collider& trigger = o.add<eng::Collider>();
  trigger.setSphere(t.fields.value("radius", 0.25f));
  trigger.setTrigger(true);
  return &o;
}
