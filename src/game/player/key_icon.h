#pragma once
// The key icon of the game screen: it shows while the player holds a key, in play.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

class KeyIcon : public eng::Component {
 public:
  eng::Ref<eng::Object> icon;  // a child of this object

  bool Showing() const;
  // Builds the icon under `parent` at `center` (reference canvas units).
  static KeyIcon& Build(eng::World& world, eng::Object& parent, glm::vec2 center);

 protected:
  void onUpdate() override;
};
