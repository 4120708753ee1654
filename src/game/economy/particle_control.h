#pragma once
// The coin flight: a burst of coin or gem icons springs out on a canvas, spreads for a
// second, then flies to a counter of the interface; the wallet is credited icon by icon
// as each one arrives, so the balance visibly counts up.
//
// A caller makes a flight with Spawn() under one of its canvas objects and starts it
// with PlayControlledParticles; the flight runs on this component's every-frame hook
// and destroys its own object when it is over.
//
// Promised coins are never lost: whatever ends a flight (its end, the 3-second removal
// of a flight without completion action, its object being deactivated or destroyed with
// a parent) credits every icon not yet credited at once, in one wallet change. Nor are
// they shown as paid when the store refuses them: what was not kept stays owed, is
// tried once more at the end, and the player is told when that fails too.
//
// Timeline of one flight (game seconds from the start):
//   0 .. 1      the burst spreads as the particle system's own settings move it
//   1           every icon's start point is recorded; from here each icon moves
//               straight at the target at (its start distance / pTime) per second
//   1 + pTime   every icon has arrived (when the target stays put); each is credited
//               in the frame after it came within kArriveDistance of the target
//   about 2     the flight clock passes kTimerLimit: the particle system stops, the
//               flight ends (notification, completion action) and the object goes
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/fx/canvas_particle_system.h"
#include "engine/fx/particle.h"
#include "engine/ui/rect_transform.h"
#include "game/services/coin_flight.h"
#include "game/services/notification.h"

namespace eng {
class Object;
class World;
}  // namespace eng

class ParticleControl : public eng::Component, public CoinFlight {
 public:
  // Most icons one flight emits; a larger amount raises the value of each icon.
  static constexpr int maxCount = 300;
  // Canvas units: an icon this close to the target before its move counts as arrived.
  static constexpr float kArriveDistance = 0.05f;
  // The flight clock (half frame times) at which the particle system is stopped.
  static constexpr float kTimerLimit = 0.5f;
  // Seconds the burst spreads before the icons head for the target.
  static constexpr float kSpreadSeconds = 1.0f;
  // Seconds after its start at which a flight without completion action is removed.
  static constexpr float kRemoveSeconds = 3.0f;

  // How the icons of one currency are drawn: a generated texture (or none), a tint,
  // and whether the icon is a disc.
  struct Icon {
    std::string sprite;
    glm::vec4 tint{1.0f};
    bool round = true;
  };

  float pTime = 0.6f;          // seconds of the straight flight [Limits: 0 < pTime < 1]
  std::vector<Icon> textures;  // [0] the coin, [1] the gem
  int coinValue = 1;           // amount credited per arriving icon of the current flight
  float timer = 0.0f;          // the flight clock; back to 0 when a flight ends

  // Raised once when a flight ends (before its completion action).
  Notification onControlledParticlesEnded;

  // Flies `particleCount` of the currency `type` (0 coins, anything else gems) to the
  // centre of `targetUI`, then runs `action` (may be empty). A count of 0 or below pays
  // nothing and still ends the flight. Without an action the object is removed after
  // kRemoveSeconds, paying what is left. A flight already running is settled first.
  void PlayControlledParticles(eng::RectTransform* targetUI, int particleCount, int type,
                               std::function<void()> action) override;
  // A coin flight from the canvas point `pos`: shows the "Panel" child and keeps the
  // renderer's look as it is; the object is removed when the flight ends.
  void PlayControlledParticles(glm::vec2 pos, eng::RectTransform* targetUI, int particleCount,
                               std::function<void()> action);

  // Amounts promised by this flight and not yet credited (for dumps).
  int pendingCoins() const { return flying_ && type_ == 0 ? pendingAmount() + owed_ : 0; }
  int pendingGems() const { return flying_ && type_ != 0 ? pendingAmount() + owed_ : 0; }
  bool flying() const { return flying_; }
  // The particle system the flight drives (null once its object is gone).
  eng::CanvasParticleSystem* particles() const { return system_.get(); }

  // Makes a flight object under `parent` (a canvas or one of its elements): a particle
  // system set up for the burst, a hidden "Panel" child and this component with the
  // coin and gem icons. The object covers its parent; the burst starts at its centre.
  static ParticleControl& Spawn(eng::World& world, eng::Object& parent);
  // Spawn() as the template the lower folders' screens are handed.
  static CoinFlightTemplate Template();

  std::string typeName() const override { return "ParticleControl"; }

 protected:
  void onUpdate() override;
  void onDisable() override;

 private:
  // Applies the icon cap: sets coinValue and returns the number of icons; the part of
  // `amount` that no icon carries is credited at once.
  int capCount(int amount);
  void emitBurst(int count);
  void begin(eng::RectTransform* target, int count, int type, std::function<void()> action);
  void fly(float dt);
  // Credits `amount` landed icons' worth. A change the store does not keep stays owed,
  // and the flight makes no more writes until its end, where it tries once for all it
  // owes and, if that fails too, tells the player.
  void credit(int amount);
  // Credits everything not yet credited and marks every icon as paid.
  void settle();
  void finish();
  int pendingAmount() const;

  eng::Ref<eng::CanvasParticleSystem> system_;
  eng::Ref<eng::RectTransform> target_;
  int count_ = 0;
  int type_ = 0;
  std::function<void()> action_;
  bool flying_ = false;
  bool recorded_ = false;
  float spread_ = 0.0f;   // seconds spent spreading
  int paid_ = 0;          // icons credited so far
  int owed_ = 0;          // landed but not kept by the store (waits for the end)
  bool stalled_ = false;  // a credit failed: the rest waits for the end
  std::vector<glm::vec3> distances_;
  std::vector<char> reached_;
  std::vector<eng::Particle> live_;  // reused every frame: no allocation while flying
};
