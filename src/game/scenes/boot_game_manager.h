#pragma once
// GameManager: on creation, asks the scene singleton GameInitData for the start-up
// initialisation. It lives in the loading scene, so a start writes the start-up line once.
#include "engine/core/component.h"

class GameManager : public eng::Component {
 public:
  std::string typeName() const override { return "GameManager"; }

 protected:
  void onCreate() override;
};
