#pragma once
// The texts that guide a newcomer (the goal, the weapon screen, the stand-in panels), by
// their keys in content/text/.
#include <string>

#include "game/services/game_text.h"

namespace guide_texts {

struct Wording {
  const char* key;  // a text key of content/text/
};

// The wording in the run's language.
inline std::string Say(const Wording& w) { return GameText::Get(w.key); }

inline constexpr Wording kGoal{"Guide.Goal"};

// The board's contract value and the boss bar's title.
inline constexpr Wording kBounty{"Guide.Bounty"};
inline constexpr Wording kBoss{"Guide.Boss"};

// The weapon screen and the lottery's word on bosses.
inline constexpr Wording kReach{"Guide.Reach"};  // {n}: metres
inline constexpr Wording kHeld{"Guide.Held"};
inline constexpr Wording kHurtsBoss{"Guide.HurtsBoss"};
inline constexpr Wording kBossRule{"Guide.BossRule"};
inline constexpr Wording kBossAhead{"Guide.BossAhead"};

}  // namespace guide_texts
