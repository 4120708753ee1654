#pragma once
// The spawn point of a stage: puts the player here when the stage starts.
#include "engine/core/component.h"

class GameStart : public eng::Component {
 protected:
  void onEnable() override;
};
