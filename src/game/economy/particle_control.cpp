#include "game/economy/particle_control.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/canvas_particle_system.h"
#include "engine/ui/rect_transform.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"
#include "game/services/wallet.h"

namespace {

constexpr glm::vec4 kCoinTint{1.0f, 0.8f, 0.12f, 1.0f};
constexpr glm::vec4 kGemTint{0.45f, 0.85f, 1.0f, 1.0f};
constexpr char kRemoveInvoke[] = "ParticleControl.Remove";

}  // namespace

ParticleControl& ParticleControl::Spawn(eng::World& world, eng::Object& parent) {
  eng::Object& o = eng::createUiObject(world, "Controlled", &parent);
  o.get<eng::RectTransform>()->stretch();
  eng::CanvasParticleSystem& system = o.add<eng::CanvasParticleSystem>();
  eng::ParticleSettings& s = system.settings();
  s.playOnAwake = false;
  s.looping = false;
  // Ten seconds outlast the spread and the flight, about two together, so the system does not run
  // out first and make fly end the flight early.
  s.duration = 10.0f;
  // With no rate and no bursts, icons come only from the explicit emit in emitBurst, so their
  // number follows the count that payment is based on.
  s.rateOverTime = 0.0f;
  s.bursts.clear();
  s.maxParticles = maxCount;
  // Icons outlive any flight, so live icon i stays icon i from the burst to the end.
  s.startLifetime = {30.0f, 30.0f};
  s.startSpeed = {120.0f, 420.0f};
  s.startSize = {54.0f, 66.0f};
  s.shape = eng::ParticleShape::Circle;
  s.shapeRadius = 20.0f;
  s.space = eng::SimulationSpace::World;
  system.round = true;
  system.tint = kCoinTint;

  eng::Object& panel = eng::createUiObject(world, "Panel", &o);
  panel.get<eng::RectTransform>()->stretch();
  panel.setActive(false);

  ParticleControl& flight = o.add<ParticleControl>();
  flight.system_ = &system;
  flight.textures = {Icon{"", kCoinTint, true}, Icon{"", kGemTint, true}};
  return flight;
}

CoinFlightTemplate ParticleControl::Template() {
  return [](eng::Object& parent) -> CoinFlight& { return Spawn(parent.world(), parent); };
}

// Up to 300 each icon is worth 1, and a negative amount becomes zero icons. Credits through type_,
// so the currency must be set before the call.
int ParticleControl::capCount(int amount) {
  if (amount <= maxCount) {
    coinValue = 1;
    return std::max(amount, 0);
  }
  // An amount of 1000 gives 300 icons worth 3 each, which carry 900; the remaining 100 is credited
  // below.
  coinValue = amount / maxCount;
  // The part no icon carries goes straight to the wallet: a notification nobody
  // subscribes to would lose it.
  if (const int rest = amount % maxCount; rest != 0) credit(rest);
  return maxCount;
}

void ParticleControl::emitBurst(int count) {
  eng::CanvasParticleSystem* system = system_.get();
  if (!system) return;
  system->clear();
  system->settings().bursts.clear();
  system->play();
  if (count > 0) system->emit(count);
}

void ParticleControl::begin(eng::RectTransform* target, int count, int type,
                            std::function<void()> action) {
  target_ = target;
  count_ = count;
  type_ = type;
  action_ = std::move(action);
  flying_ = true;
  recorded_ = false;
  spread_ = 0.0f;
  paid_ = 0;
  timer = 0.0f;
  distances_.assign(static_cast<std::size_t>(count), glm::vec3(0.0f));
  reached_.assign(static_cast<std::size_t>(count), 0);
  live_.reserve(static_cast<std::size_t>(count));
  if (!target) {
    Tool::Log(&object(), "coin flight without a target: its amount is credited at once",
              Tool::LogType::Warning);
  }
}

void ParticleControl::PlayControlledParticles(eng::RectTransform* targetUI, int particleCount,
                                              int type, std::function<void()> action) {
  if (flying_) finish();
  if (!textures.empty()) {
    // Any nonzero type takes the second icon; with a single icon in the list both currencies share
    // it.
    const Icon& icon = textures[type == 0 || textures.size() < 2 ? 0 : 1];
    if (eng::CanvasParticleSystem* system = system_.get()) {
      system->sprite = icon.sprite;
      system->tint = icon.tint;
      system->round = icon.round;
    }
  }
  // Set ahead of begin because capCount may already credit a remainder, and credit picks the
  // currency from type_.
  type_ = type;
  const int count = capCount(particleCount);
  emitBurst(count);
  // Read before the move below, which leaves action in an unspecified state.
  const bool timed = !action;
  begin(targetUI, count, type, std::move(action));
  if (timed) {
    eng::Ref<ParticleControl> self(this);
    invoke(kRemoveInvoke, kRemoveSeconds, [self] {
      // The flight's time is up: whatever is still in the air is paid now.
      if (ParticleControl* p = self.get()) p->finish();
    });
  }
}

// Sets no removal timer even when action is empty; this flight ends through its own clock in fly.
void ParticleControl::PlayControlledParticles(glm::vec2 pos, eng::RectTransform* targetUI,
                                              int particleCount, std::function<void()> action) {
  if (flying_) finish();
  type_ = 0;
  const int count = capCount(particleCount);
  if (eng::Object* panel = object().find("Panel")) panel->setActive(true);
  // The object moves to the start point before the burst is emitted, since the icons spring from
  // it.
  if (eng::RectTransform* rt = object().get<eng::RectTransform>()) {
    rt->setPivotPosition(pos);
  }
  emitBurst(count);
  begin(targetUI, count, 0, std::move(action));
}

void ParticleControl::credit(int amount) {
  if (amount <= 0) return;
  owed_ = static_cast<int>(std::min<long long>(static_cast<long long>(owed_) + amount, INT_MAX));
  // After a refused write every further one would fail the same way (and wait for the
  // store each time): the rest waits for the end of the flight.
  if (stalled_) return;
  const WalletResult r = type_ == 0 ? Wallet::Change(owed_, 0) : Wallet::Change(0, owed_);
  if (r == WalletResult::Stored) {
    owed_ = 0;
    UImanager::UPCoin().raise();
  } else {
    stalled_ = true;
  }
}

int ParticleControl::pendingAmount() const {
  // Widened before multiplying, so the product cannot overflow int on its way to the clamp.
  const long long left = static_cast<long long>(count_ - paid_) * coinValue;
  return static_cast<int>(std::min<long long>(left, INT_MAX));
}

void ParticleControl::settle() {
  const int left = pendingAmount();
  paid_ = count_;
  std::fill(reached_.begin(), reached_.end(), 1);
  // One change for everything still owed, through the wallet's own messages: a failure
  // now is said to the player, once for the whole flight.
  stalled_ = true;
  credit(left);
  const int owed = std::exchange(owed_, 0);
  stalled_ = false;
  if (owed > 0) {
    // The store logs a refusal and the wallet tells the player: nothing is left to do.
    static_cast<void>(type_ == 0 ? UImanager::AddCoinOrGem(owed, 0)
                                 : UImanager::AddCoinOrGem(0, owed));
  }
}

void ParticleControl::onUpdate() {
  if (!flying_) return;
  const float dt = world().time().deltaTime;
  if (!target_.get() || !system_.get()) {
    finish();
    return;
  }
  if (!recorded_) {
    spread_ += dt;
    if (spread_ < kSpreadSeconds) return;
    // The start point of every icon; from here on the flight alone moves them.
    eng::CanvasParticleSystem& system = *system_.get();
    system.getParticles(live_);
    // The system may hold fewer icons than were counted; any without a particle stay unpaid until
    // settle.
    const std::size_t n = std::min(live_.size(), distances_.size());
    for (std::size_t i = 0; i < n; ++i) {
      distances_[i] = live_[i].position;
      live_[i].velocity = glm::vec3(0.0f);
    }
    system.setParticles(live_);
    recorded_ = true;
    return;
  }
  fly(dt);
}

void ParticleControl::fly(float dt) {
  eng::CanvasParticleSystem& system = *system_.get();
  if (!system.isPlaying()) {
    finish();
    return;
  }
  system.getParticles(live_);
  // The target is read once per pass: it cannot move between two icons of one frame.
  const glm::vec2 goal = target_.get()->pivotPosition();
  // With pTime 0.6 and a frame of 0.02 s this is 1/30, so an icon that started 600 units away
  // moves 20 units per frame and needs 30 frames.
  const float speedScale = dt / pTime;
  int arrived = 0;
  const std::size_t n = std::min(live_.size(), distances_.size());
  for (std::size_t i = 0; i < n; ++i) {
    eng::Particle& p = live_[i];
    const glm::vec2 offset = goal - glm::vec2(p.position);
    const float left = glm::length(offset);
    const float d = glm::length(goal - glm::vec2(distances_[i]));
    // Capped at the remaining distance so that an icon stops on the target instead of overshooting
    // it.
    const float step = std::min(d * speedScale, left);
    if (left > 0.0f) {
      const glm::vec2 moved = glm::vec2(p.position) + offset * (step / left);
      p.position = glm::vec3(moved, 0.0f);
    } else {
      p.position.z = 0.0f;
    }
    p.velocity = glm::vec3(0.0f);
    // left is the distance before this frame's move, so an icon that lands now is paid in the next
    // pass. It is made transparent rather than removed, which keeps the indices of the others
    // unchanged.
    if (left < kArriveDistance) {
      p.color = glm::vec4(0.0f);
      if (!reached_[i]) {
        reached_[i] = 1;
        ++arrived;
      }
    }
  }
  system.setParticles(live_);
  // One wallet change per frame for the icons that arrived in it: the balance counts up
  // as they land, without a store write per icon.
  if (arrived > 0) {
    paid_ += arrived;
    credit(arrived * coinValue);
  }
  // Counting at half speed, the clock passes 0.5 after about one second of flight, later than the
  // 0.6 s the default pTime needs. Stopping the system makes the next fly call finish.
  timer += dt * 0.5f;
  if (timer > kTimerLimit) system.stop();
}

void ParticleControl::finish() {
  if (!flying_) return;
  // Cleared first, so that an onDisable brought about by the destroy below returns early instead
  // of settling again.
  flying_ = false;
  cancelInvoke(kRemoveInvoke);
  settle();
  if (eng::CanvasParticleSystem* system = system_.get()) {
    system->stop();
    system->clear();
  }
  timer = 0.0f;
  // Moved to a local so the member is already empty when the callback runs.
  std::function<void()> action = std::move(action_);
  action_ = nullptr;
  onControlledParticlesEnded.raise();
  if (action) action();
  if (!isDestroyed()) world().destroy(object());
}

// Unlike finish, this raises no ended notification.
void ParticleControl::onDisable() {
  // Deactivated or destroyed with a parent mid-flight: pay what is promised now. The
  // completion action is not run: the screen that asked for it has gone.
  if (!flying_) return;
  flying_ = false;
  cancelInvoke(kRemoveInvoke);
  settle();
  action_ = nullptr;
  timer = 0.0f;
  if (!isDestroyed() && !object().isDestroyed()) world().destroy(object());
}
