#pragma once
// Projectiles made at run time from their object templates.
#include <cstddef>
#include <glm/glm.hpp>
#include <string>

namespace eng {
class Object;
class TemplateLibrary;
class World;
}  // namespace eng

class Projectiles {
 public:
  // Projectiles are made from the templates of the run's stage files (StageContent).
  // Checks that `name` is a usable projectile template (the content checker and stage
  // loads call it); returns the reason it is not, or "" when it is.
  static std::string Check(const std::string& name);
  // Takes a spent projectile back: hidden, and handed out again by the next shot of its
  // template, so a steady fire creates no new objects.
  static void Recycle(eng::Object& projectile);
  // Projectiles waiting in the pools of the current world (for tests and benchmarks).
  static std::size_t Pooled();
};

// A projectile from template `templateName` at `position`: its look, a trigger sphere on
// a kinematic body, and a BulletsControl with the template's speed and rebound flag.
// Null (and logged) when the template is unusable.
eng::Object* SpawnProjectile(eng::World& world, const std::string& templateName,
                             const glm::vec3& position);
