#include "game/services/run_state.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/assets/stage_loader.h"
#include "engine/core/world.h"

RunState::RunState() = default;

RunState::~RunState() {
  // Later parts may refer to earlier ones (a notification list holds callbacks into
  // objects a registry names): they go first.
  // A part is out of reach before it goes: a lookup from its teardown makes a fresh one.
  while (!parts_.empty()) {
    std::unique_ptr<PartBase> last = std::move(parts_.back());
    parts_.pop_back();
    bySlot_[last->slot] = nullptr;
  }
}

std::size_t RunState::nextPartSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Asked for about a hundred times a frame: the found case is a few instructions, and
// what is rarely needed (the message, a world's first run state) stays out of line.
RunState& RunState::Current() {
  if (eng::World* world = eng::World::current()) {
    if (RunState* state = world->service<RunState>()) return *state;
    return makeFor(*world);
  }
  noWorld();
}

RunState& RunState::Of(eng::World& world) {
  if (RunState* state = world.service<RunState>()) return *state;
  return makeFor(world);
}

RunState& RunState::makeFor(eng::World& world) {
  return world.ownService(std::make_unique<RunState>());
}

void RunState::noWorld() {
  // Not a state a run can reach: every game call happens inside a world.
  std::fprintf(stderr, "RunState::Current: no world is current (make one current first)\n");
  std::abort();
}

void RunState::attach(eng::World& world) { world.setService(this); }
