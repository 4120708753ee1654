#pragma once
// The texts that guide a newcomer (the goal, the weapon screen, the stand-in panels),
// each in both wordings, kept together until they move to the keyed text files.
namespace guide_texts {

struct Wording {
  const char* zh;
  const char* en;
};

// The wording shown now (Chinese until the language switch arrives).
inline const char* Say(const Wording& w) { return w.zh; }

inline constexpr Wording kGoal{"击倒所有目标\n然后走进出口电梯",
                               "Take down every target,\nthen walk into the exit lift"};

// The board's contract value.
inline constexpr Wording kBounty{"赏金", "Bounty"};

// The boss bar's title.
inline constexpr Wording kBoss{"首领", "Boss"};

// The weapon screen and the lottery's word on bosses.
inline constexpr Wording kReach{"攻击距离 %d 米", "Reach %d m"};
inline constexpr Wording kHeld{"手中", "In hand"};
inline constexpr Wording kHurtsBoss{"能伤首领", "Hurts bosses"};
inline constexpr Wording kBossRule{"只有匕首能伤到首领", "Only the dagger can hurt a boss"};
inline constexpr Wording kBossAhead{"前方有首领：只有匕首能伤到他",
                                    "A boss lies ahead: only the dagger hurts him"};

}  // namespace guide_texts
