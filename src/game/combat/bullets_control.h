#pragma once
// A projectile: flies level towards its aim point and on, ignores its shooter's layer,
// hurts the first guard or the player it touches and dies on that hit or on a wall.
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/component.h"

class BulletsControl : public eng::Component {
 public:
  int harm = 100;
  float bulletsSpeed = 5.0f;  // the horizontal distance to the aim point takes 1/speed s
  glm::vec3 dir{0.0f};
  int transLayer = 0;      // the shooter's layer number
  bool isRebound = false;  // passes through obstacles when set
  // Takes the spent projectile back (set by whoever made it; without one it is only
  // marked spent and left where it stopped).
  std::function<void(eng::Object&)> recycle;

  // Sends the projectile from where it is towards `position`, remembering `Layer`.
  void fly(int Layer, const glm::vec3& position);
  // True once the projectile has hit or met a wall; it goes back to its pool.
  bool spent() const { return spent_; }
  // Ready for another shot (the pool calls it when it hands the projectile out again).
  void Rearm(int defaultHarm, float speed, bool rebound);

  // A projectile that has flown this far without touching anything is put away.
  static constexpr float kMaxTravel = 150.0f;

 protected:
  void onUpdate() override;
  void onTriggerEnter(eng::Object& other) override;

 private:
  void putAway();
  bool spent_ = false;
  glm::vec3 origin_{0.0f};
};
