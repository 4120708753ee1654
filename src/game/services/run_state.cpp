#include "game/services/run_state.h"

#include <cstdio>
#include <cstdlib>

#include "engine/assets/stage_loader.h"
#include "engine/core/world.h"

RunState::RunState() = default;

RunState::~RunState() {
  // Later parts may refer to earlier ones (a notification list holds callbacks into
  // objects a registry names): they go first.
  while (!parts_.empty()) parts_.pop_back();
}

RunState& RunState::Current() {
  eng::World* world = eng::World::current();
  if (!world) {
    // Not a state a run can reach: every game call happens inside a world.
    std::fprintf(stderr, "RunState::Current: no world is current (make one current first)\n");
    std::abort();
  }
  return Of(*world);
}

RunState& RunState::Of(eng::World& world) {
  if (RunState* state = world.service<RunState>()) return *state;
  return world.ownService(std::make_unique<RunState>());
}

void RunState::attach(eng::World& world) { world.setService(this); }
