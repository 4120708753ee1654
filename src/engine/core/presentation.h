#pragma once
// PresentationOnly: marks an object, and everything under it, as something the game
// shows and never simulates: a hint that fades, an arrow at the view's edge, a dim.
// Nothing of play reads such objects, so the state digest leaves them out, and a new
// piece of presentation never moves the digest of a run (the recorded playthroughs
// stay valid).
#include "engine/core/component.h"

namespace eng {

class Object;

class PresentationOnly : public Component {
 public:
  // True when `object` or one of its ancestors carries the mark.
  static bool covers(const Object& object);

  std::string typeName() const override { return "PresentationOnly"; }
};

}  // namespace eng
