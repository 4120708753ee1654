#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"

namespace eng {

namespace {
constexpr float kRadToDeg = 57.2957795f;

constexpr glm::vec3 kStandingExtents{0.3f, 1.0f, 0.3f};  // [Units: m]

// Heading (euler y) that faces the plan direction (dx, dz).
float headingOf(float dx, float dz) { return std::atan2(dx, dz) * kRadToDeg; }

float wrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}

// Equal to the bit: the signs of zeros and NaNs count, as they do for what is computed.
template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Grid cell of a coordinate; offset so that keys of neighbouring cells in z are consecutive.
std::int32_t cellOf(float v, float cell) { return static_cast<std::int32_t>(std::floor(v / cell)); }
std::int64_t cellKey(std::int32_t cx, std::int32_t cz) {
  constexpr std::int64_t kOffset = std::int64_t{1} << 30;
  return ((cx + kOffset) << 32) + (cz + kOffset);
}
}  // namespace

// ---------------------------------------------------------------- group

void NavAgentGroup::add(NavAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavAgentGroup::remove(NavAgent& agent) {
  const auto it = std::find(agents_.begin(), agents_.end(), &agent);
  if (it == agents_.end()) return;
  const auto gone = static_cast<std::uint32_t>(it - agents_.begin());
  agents_.erase(it);
  // Last frame's order stays a good start for the sort: the agents after the one gone
  // move down one place. (Guards that stop to look round leave and come back often.)
  std::erase(order_, gone);
  for (std::uint32_t& i : order_)
    if (i > gone) --i;
}

void NavAgentGroup::step(World&, float dt) {
  for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->move(dt);
  separate();
}

void NavAgentGroup::separate() {
  // One pass over the agents gathers what the push-apart reads; the rest walks arrays.
  const std::size_t n = agents_.size();
  positions_.resize(n);
  radii_.resize(n);
  keep_.resize(n);
  float maxRadius = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const NavAgent& a = *agents_[i];
    keep_[i] = a.keepApart ? 1 : 0;
    radii_[i] = a.radius;
    if (a.keepApart) maxRadius = std::max(maxRadius, a.radius);
    // A stage's walkers stand at the root, where the position is the local one. Read
    // without the world position's cache, the push below need not tell the children
    // (the cone's slices) of the move again: the move just now did.
    const Transform& t = a.transform();
    positions_[i] = t.parent() ? t.position() : t.localPosition();
  }
  if (maxRadius <= 0.0f) return;
  // Bucket agents on a grid of cells one contact distance wide, so only the
  // 3 x 3 cells around an agent need looking at. Pushes are summed from the
  // positions after the move and applied together, so the result does not
  // depend on which pair is looked at first; each pushed agent then costs at
  // most one mesh ray, which keeps it from being shoved through a wall.
  const float cell = 2.0f * maxRadius;
  pushes_.assign(n, glm::vec3(0.0f));
  auto cellFor = [&](std::uint32_t i) {
    const glm::vec3& p = positions_[i];
    const std::int32_t cx = cellOf(p.x, cell), cz = cellOf(p.z, cell);
    return Cell{cellKey(cx, cz), i, cx, cz, p.x, p.z, radii_[i]};
  };
  // Agents barely move between frames, so last frame's order is nearly this one's:
  // built in that order (agents that joined since at the end), the cells sort with
  // few moves. The order is (key, agent), which has no ties, so the result is the
  // same whichever order they start in.
  cells_.clear();
  seen_.assign(n, 0);
  for (std::uint32_t i : order_) {
    if (i >= n || !keep_[i] || seen_[i]) continue;
    seen_[i] = 1;
    cells_.push_back(cellFor(i));
  }
  for (std::uint32_t i = 0; i < n; ++i)
    if (keep_[i] && !seen_[i]) cells_.push_back(cellFor(i));
  sortCells();
  order_.clear();
  for (const Cell& c : cells_) order_.push_back(c.index);
  const std::size_t count = cells_.size();
  // A last cell past every key ends each walk below without a check of the end.
  cells_.push_back(Cell{std::numeric_limits<std::int64_t>::max(), 0, 0, 0, 0.0f, 0.0f, 0.0f});
  bool anyPush = false;
  // Where each of the three neighbouring columns begins. Agents are taken in key
  // order, and a column's first key is the agent's own key plus a constant, so each
  // only moves forward: the whole search is linear in the agents.
  std::size_t columnStart[3] = {0, 0, 0};
  for (std::size_t ci = 0; ci < count; ++ci) {
    const Cell& c = cells_[ci];
    for (std::int32_t ox = -1; ox <= 1; ++ox) {
      // Keys of one column of cells are consecutive, so one range holds all three.
      const std::int64_t first = cellKey(c.cx + ox, c.cz - 1), last = cellKey(c.cx + ox, c.cz + 1);
      std::size_t& start = columnStart[ox + 1];
      while (cells_[start].key < first) ++start;
      for (const Cell* it = &cells_[start]; it->key <= last; ++it) {
        const float want = c.radius + it->radius;
        float dx = it->x - c.x, dz = it->z - c.z;
        const float d2 = dx * dx + dz * dz;
        // Each pair once, lower index first; the two tests in one branch, which is
        // mostly not taken (the index test alone goes either way half the time).
        if (!((it->index > c.index) & !(d2 >= want * want))) continue;
        float d = std::sqrt(d2);
        if (d < 1e-5f) {  // exactly on top: part them along x, later agent east
          dx = 1.0f;
          dz = 0.0f;
          d = 0.0f;
        } else {
          dx /= d;
          dz /= d;
        }
        const float half = 0.5f * (want - d);
        const glm::vec3 push{dx * half, 0.0f, dz * half};
        pushes_[c.index] -= push;
        pushes_[it->index] += push;
        anyPush = true;
      }
    }
  }
  cells_.pop_back();
  if (!anyPush) return;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& push = pushes_[i];
    if (push.x * push.x + push.z * push.z < 1e-10f) continue;
    const glm::vec3 from = positions_[i];
    glm::vec3 to = from + push;
    NavAgent& agent = *agents_[i];
    if (mesh_) {
      // Walking agents stand on the mesh: a small search box finds their
      // polygon at a fraction of the default box's cost.
      const NavRaycastHit hit = mesh_->raycast(from, to, kStandingExtents, agent.standingPolygon_);
      if (hit.status != NavStatus::Ok) continue;
      if (hit.hit) to = {hit.position.x, from.y, hit.position.z};
    }
    agent.transform().setPosition(to);
  }
}

void NavAgentGroup::sortCells() {
  // Insertion sort while the cells are nearly in order; a big reshuffle (a first
  // frame, agents warped about) hands over to the general sort.
  const std::size_t budget = 8 * cells_.size() + 64;
  std::size_t moves = 0;
  for (std::size_t i = 1; i < cells_.size(); ++i) {
    const Cell c = cells_[i];
    std::size_t j = i;
    while (j > 0 && c < cells_[j - 1]) {
      cells_[j] = cells_[j - 1];
      --j;
      if (++moves > budget) {
        cells_[j] = c;
        std::sort(cells_.begin(), cells_.end());
        return;
      }
    }
    cells_[j] = c;
  }
}

// ---------------------------------------------------------------- agent

void NavAgent::onEnable() {
  group_ = &world().system<NavAgentGroup>();
  group_->add(*this);
  velocity_ = glm::vec3(0.0f);
}

void NavAgent::onDisable() {
  if (group_) group_->remove(*this);
  group_ = nullptr;
  velocity_ = glm::vec3(0.0f);
}

void NavAgent::logFailure(NavStatus status, const char* what) {
  if (status == lastFailure_) return;
  lastFailure_ = status;
  Log::warning("NavAgent on '" + object().path() + "': " + what + " (" + toString(status) +
               "); it stands still. Place it and its goal on the navigation mesh.");
}

bool NavAgent::setDestination(const glm::vec3& goal) {
  destination_ = goal;
  const NavMesh* mesh = world().system<NavAgentGroup>().mesh();
  if (!mesh || !mesh->built()) {
    follower_.clear();
    partial_ = false;
    logFailure(NavStatus::NotBuilt, "no navigation mesh to walk on");
    return false;
  }
  mesh->findPath(transform().position(), goal, path_);
  if (!path_.ok()) {
    follower_.clear();
    partial_ = false;
    logFailure(path_.status, path_.status == NavStatus::StartOffMesh ? "it stands off the mesh"
                                                                     : "its goal is off the mesh");
    return false;
  }
  lastFailure_ = NavStatus::Ok;
  partial_ = path_.partial;
  follower_.setPath(path_);
  return true;
}

void NavAgent::resetPath() {
  follower_.clear();
  partial_ = false;
}

void NavAgent::warp(const glm::vec3& position) {
  transform().setPosition(position);
  resetPath();
}

float NavAgent::remainingDistance() const {
  return follower_.remainingDistance(transform().position());
}

void NavAgent::move(float dt) {
  velocity_ = glm::vec3(0.0f);
  if (isStopped || !follower_.hasPath() || !(dt > 0.0f)) return;
  Transform& t = transform();
  const glm::vec3 from = t.position();
  const glm::vec3 to = follower_.advance(from, speed, stoppingDistance, dt);
  if (to == from) return;
  const float dx = to.x - from.x, dz = to.z - from.z;
  const bool turns = updateRotation && !(dx * dx + dz * dz < 1e-10f);
  // The heading is read before the move: read after it, the move's notice to the
  // children (the drawn cone's slices) would go out a second time with the turn.
  float have = 0.0f;
  if (turns) {
    const glm::quat rotation = t.rotation();
    if (!headingKept_ || !sameBits(rotation, readRotation_)) {
      readRotation_ = rotation;
      readHeading_ = headingFromQuat(rotation);
    }
    have = readHeading_;
  }
  t.setPosition(to);
  velocity_ = (to - from) / dt;
  if (!turns) return;
  const float want = headingOf(dx, dz);
  const float delta = wrapDegrees(want - have);
  const float maxTurn = std::max(0.0f, angularSpeed) * dt;
  const float turn = std::clamp(delta, -maxTurn, maxTurn);
  const float heading = have + turn;
  // Setting the heading the last one set, over the rotation it left, would leave the same
  // rotation: the move has already told the children.
  if (headingKept_ && !t.parent() && sameBits(heading, setHeading_) &&
      sameBits(t.localRotation(), setRotation_))
    return;
  t.setHeading(heading);
  setHeading_ = heading;
  setRotation_ = t.localRotation();
  headingKept_ = true;
}

}  // namespace eng
