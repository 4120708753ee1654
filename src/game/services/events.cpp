/*
 * Looks the channel up in the run state on each call.
 */
#include "game/services/events.h"

#include "game/services/run_state.h"

Events& Events::Current() { return RunState::Current().part<Events>(); }
