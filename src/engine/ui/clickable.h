#pragma once
// Finding and clicking controls the way a player could: used by the headless
// runner's click and toggle commands and by tests.
#include <string_view>

#include "engine/core/result.h"

namespace eng {

class Object;
class World;

// A name ("Start") gives the first active object of that name (creation order) that
// carries a Button or Toggle. A path ("Canvas/Menu/Start") gives the object at that
// path from a root, active or not, when it carries one. Otherwise fails with the
// reason; the object found is never null.
Result<Object*> findClickable(World& world, std::string_view nameOrPath);

// True when a player could click `object` now: it carries an enabled Button or
// Toggle, is active, the control and every canvas group above are interactable,
// the groups block raycasts and are not fully transparent, a raycast target on it
// (or below it) has a non-empty rect, and at the centre of that rect the top-most
// hit belongs to this control (nothing, such as an open pop-up, covers it).
// Otherwise fails with a short English reason.
Status isClickable(const Object& object);

// Clicks `object` as a player would when isClickable allows it; otherwise does
// nothing and fails with the reason.
Status clickIfClickable(Object& object);

}  // namespace eng
