#pragma once
// The lottery's word on bosses: while one of its reels offers a ranged weapon and a boss
// stage still lies ahead in the chapter, a note over the reels says that only the dagger
// hurts a boss (a bought weapon stays in hand until the chapter ends). Presentation only.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

class BossAheadNote : public eng::Component {
 public:
  // Builds the note on `lotter` (the lottery's object, carrying its LotteryManager).
  static BossAheadNote& Build(eng::World& world, eng::Object& lotter);
  bool Showing() const;

 protected:
  void onLateUpdate() override;

 private:
  eng::Ref<eng::Object> note_;
};
