#pragma once
// The kinds of object the game's stages place, with the checks of their fields and the
// whole-stage rules (matching ids, a reachable exit, patrols on the mesh).
//
//   kind        fields                                         per stage   on the mesh
//   SpawnPoint  -                                              exactly 1
//   ExitLift    -                                              0 or 1 (1 unless a store stage)
//   Guard       weapon (name), patrol ([x, y, z] points, opt)
//   Boss        weapon (name), waypoints ([x, y, z] points),   0 or 1 (1 on a boss stage)
//               name (opt: the text key "Boss.N" of his name, shown on his health bar)
//   Key         opens (id of a Door)
//   Door        id                                                         closed obstacle
//   Switch      opens (id of a Barrier)
//   Barrier     id                                                         closed obstacle
//   RisingPlatform -  (rises when the hero touches it, sinks back after 2 s)
//   Coin        ismove (bool, default false: spins in place; true: homes in on the hero)
//   BurstCoin   -  (bursts into sparks when the hero touches it)
//   CoinBox     -  (pays kCoinBoxPay when the hero touches it)
//
// Stage coins of either kind credit nothing: coins come from guards, coin boxes and the
// chest. A `value` on a Coin or a `coins` on a CoinBox is refused with that reason.
//
// Ids and weapon names are 1 to 32 of [A-Za-z0-9_]. A stage's type comes from the last
// letter of its name (see level_stat.h).
namespace eng {
class StageKinds;
}

// What a boss's `name` key starts with.
inline constexpr const char* kBossNamePrefix = "Boss.";

// Registers every kind and rule above on `kinds`.
void RegisterStageKinds(eng::StageKinds& kinds);
