/*
 * Advances an emission clock and a flat list of particles, with randomness and the emitter's pose
 * handed in by the caller. A step first ages and moves the particles already alive, then walks the
 * cycle clock and appends new ones through emit, which enforces the particle cap for bursts, rate
 * emission and direct calls alike. The playing and emitting flags are separate, so a finished
 * one-shot system still counts as playing while its last particles live. The order of random draws
 * is part of the behaviour: changing it changes what a seed replays.
 */
#include "engine/fx/particle_simulation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace eng {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kMinDuration = 0.01f;
// Rate emission that lands a hair short of a whole particle (float frame times) counts it.
constexpr double kRateSlack = 1e-6;

struct Launch {
  glm::vec3 offset{0.0f};                 // start position relative to the emitter
  glm::vec3 direction{0.0f, 1.0f, 0.0f};  // unit
};

Launch sampleShape(const ParticleSettings& s, bool planar, Random& random) {
  Launch l;
  const float radius = std::max(s.shapeRadius, 0.0f);
  ParticleShape shape = s.shape;
  if (planar && shape != ParticleShape::Cone) {
    // On a canvas a sphere is a circle and a hemisphere its upper half.
    const float arc = shape == ParticleShape::Hemisphere ? kTwoPi * 0.5f : kTwoPi;
    const float phi = random.range(0.0f, arc);
    l.direction = glm::vec3(std::cos(phi), std::sin(phi), 0.0f);
    // The square root spreads starts evenly over the disc's area; a plain random factor would
    // crowd them at the centre. A zero radius skips the draw.
    l.offset = l.direction * (radius > 0.0f ? radius * std::sqrt(random.value()) : 0.0f);
    return l;
  }
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // Equal bands of height on a sphere have equal area, so a uniform y gives uniform
      // directions.
      float y = random.range(-1.0f, 1.0f);
      if (shape == ParticleShape::Hemisphere) y = std::fabs(y);
      const float phi = random.range(0.0f, kTwoPi);
      // The clamp keeps rounding from putting a negative number under the root, which would give
      // NaN.
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      l.direction = glm::vec3(r * std::cos(phi), y, r * std::sin(phi));
      // The cube root does for a ball's volume what the square root does for a disc's area.
      l.offset = l.direction * (radius > 0.0f ? radius * std::cbrt(random.value()) : 0.0f);
      break;
    }
    case ParticleShape::Cone: {
      const float half = glm::radians(glm::clamp(s.shapeAngle, 0.0f, 90.0f));
      if (planar) {
        const float theta = half > 0.0f ? random.range(-half, half) : 0.0f;
        l.direction = glm::vec3(std::sin(theta), std::cos(theta), 0.0f);
        // Seen edge on, the cone's start disc is a line along x, from -radius to radius.
        if (radius > 0.0f) l.offset = glm::vec3(radius * random.range(-1.0f, 1.0f), 0.0f, 0.0f);
        break;
      }
      // Uniform over the cap's solid angle.
      const float cosTheta = half > 0.0f ? random.range(std::cos(half), 1.0f) : 1.0f;
      const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
      const float phi = random.range(0.0f, kTwoPi);
      const glm::vec3 around(std::cos(phi), 0.0f, std::sin(phi));
      l.direction = glm::vec3(sinTheta * around.x, cosTheta, sinTheta * around.z);
      // Reuses phi from the direction, so particles born off the axis lean outwards.
      if (radius > 0.0f) l.offset = around * (radius * std::sqrt(random.value()));
      break;
    }
    case ParticleShape::Circle: {
      const float phi = random.range(0.0f, kTwoPi);
      l.direction = glm::vec3(std::cos(phi), std::sin(phi), 0.0f);
      l.offset = l.direction * (radius > 0.0f ? radius * std::sqrt(random.value()) : 0.0f);
      break;
    }
  }
  return l;
}

}  // namespace

void ParticleSimulation::play() {
  // Also returns while a one-shot cycle has ended but its particles are still alive; call stop()
  // first to restart then.
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0.0;
  rateAccumulator_ = 0.0;
}

void ParticleSimulation::stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSimulation::clear() { particles_.clear(); }

Particle ParticleSimulation::spawn(const EmitterPose& pose, Random& random) const {
  Particle p;
  p.startLifetime = settings.startLifetime.pick(random);
  p.remainingLifetime = p.startLifetime;
  const float speed = settings.startSpeed.pick(random);
  p.size = settings.startSize.pick(random);
  p.color = settings.startColor.pick(random);
  const Launch l = sampleShape(settings, pose.planar, random);
  p.position = pose.position + pose.rotation * l.offset;
  p.velocity = pose.rotation * l.direction * speed;
  return p;
}

void ParticleSimulation::emit(int count, const EmitterPose& pose, Random& random) {
  // Can be negative when maxParticles was lowered below the live count; the loop then adds nothing
  // and no particle is removed.
  const int room = std::max(settings.maxParticles, 0) - static_cast<int>(particles_.size());
  const int n = std::min(count, room);
  for (int i = 0; i < n; ++i) particles_.push_back(spawn(pose, random));
}

void ParticleSimulation::emitBurstsIn(double from, double to, bool includeEnd,
                                      const EmitterPose& pose, Random& random) {
  for (const ParticleBurst& b : settings.bursts) {
    const double t = b.time;
    if (t < from || t > to || (t == to && !includeEnd)) continue;
    const int lo = std::max(b.minCount, 0);
    // A maxCount below minCount is raised to it: 5 and 2 become 5 and 5, which emits 5 without a
    // random draw.
    const int hi = std::max(b.maxCount, lo);
    emit(lo == hi ? lo : random.range(lo, hi + 1), pose, random);
  }
}

void ParticleSimulation::step(float dt, const EmitterPose& pose, Random& random) {
  // Written as a negation so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0.0f)) return;

  // Age, cull (stable, so callers' indices keep meaning the same particles), move.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0f) continue;
    p.velocity += pose.gravity * dt;
    p.position += p.velocity * dt;
    // Compacts in place: kept never passes i, so no unread particle is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (emitting_) {
    const double duration = std::max(settings.duration, kMinDuration);
    double left = dt;
    // A step may cross cycle ends, so it is split there. With a looping duration of 1, the clock
    // at 0.9 and dt 0.3, the passes cover 0.9 to 1.0 and then 0 to 0.2.
    while (emitting_ && left > 0.0) {
      const double from = cycleTime_;
      const double to = std::min(from + left, duration);
      if (!(to > from)) break;  // a step too small to move the clock
      const bool reachesEnd = to >= duration;
      // A looping cycle's end is the next cycle's start: its bursts fire there once.
      emitBurstsIn(from, to, reachesEnd && !settings.looping, pose, random);
      rateAccumulator_ += std::max(settings.rateOverTime, 0.0f) * (to - from);
      const double whole = std::floor(rateAccumulator_ + kRateSlack);
      if (whole >= 1.0) {
        // The fraction carries over: rate 10 and a span of 0.25 add 2.5, so 2 are emitted and 0.5
        // waits for the next span. Particles refused by the cap are subtracted too, so no backlog
        // builds up.
        rateAccumulator_ -= whole;
        emit(static_cast<int>(whole), pose, random);
      }
      left -= to - from;
      cycleTime_ = to;
      if (reachesEnd) {
        if (settings.looping) {
          cycleTime_ = 0.0;
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // Checked after emission, so particles born in this very step keep the system playing.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSimulation::setParticles(const std::vector<Particle>& particles) {
  // The cap is clamped at 0 before the cast, since a negative value would become a huge unsigned
  // one.
  const std::size_t n =
      std::min(particles.size(), static_cast<std::size_t>(std::max(settings.maxParticles, 0)));
  particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

float ParticleSimulation::displaySize(const Particle& p) const {
  // Example: size 2 with multipliers 1 to 0 is drawn at 1 halfway through its life.
  return p.size *
         glm::mix(settings.sizeOverLifetimeStart, settings.sizeOverLifetimeEnd, p.lifeProgress());
}

glm::vec4 ParticleSimulation::displayColor(const Particle& p) const {
  return p.color *
         glm::mix(settings.colorOverLifetimeStart, settings.colorOverLifetimeEnd, p.lifeProgress());
}

}  // namespace eng
