#pragma once
// What a screen of the lower folders needs from the coin flight (economy/ParticleControl):
// a flight made under one of its canvas objects, flown to a counter. The composition
// root hands such screens a CoinFlightTemplate, so they pay through the flight without
// depending on the folder that draws it.
#include <functional>

namespace eng {
class Object;
class RectTransform;
}  // namespace eng

class CoinFlight {
 public:
  virtual ~CoinFlight() = default;
  // Flies `amount` of the currency `type` (0 coins, anything else gems) to `targetUI`
  // and credits it as the icons arrive; `action` (may be empty) runs at the end.
  virtual void PlayControlledParticles(eng::RectTransform* targetUI, int amount, int type,
                                       std::function<void()> action) = 0;
};

// Makes a flight object under `parent` and returns its flight.
using CoinFlightTemplate = std::function<CoinFlight&(eng::Object& parent)>;
