#pragma once
// The only gateway of the game to the preference store. Every read asks the store;
// nothing is cached. No range checks: any integer and any string is stored as given.
#include <string>

namespace eng {
class PrefStore;
}

class GameSaveData {
 public:
  static constexpr const char* COIN = "coin";
  static constexpr const char* GEM = "gem";
  static constexpr const char* SHOCkSTAT = "ShockStat";
  static constexpr const char* MUSICSTAT = "MusicStat";
  static constexpr const char* SKINNUM = "SkinNum";
  static constexpr const char* LEVELNUM = "LevelNum";
  static constexpr const char* SENCENUM = "SenceNum";
  static constexpr const char* ROLEDATA = "RoleData";

  // The store the properties read and write: the run state's, set by the application
  // at start-up. Without one, reads give the defaults and writes are dropped with an
  // error line.
  static void SetStore(eng::PrefStore* store);
  static eng::PrefStore* Store();
  // False when nothing written now outlives this run: the store could not be opened or
  // written at start and plays from defaults in memory.
  static bool Persisted();
  // Tells the player, once per run, that progress is not being kept (a toast); called
  // when the store is found in memory at start and when a write fails.
  static void TellProgressNotKept();
  static constexpr const char* kNotKeptText = "存档无法写入：本次游戏的进度不会被保存";
  // What a run remembers of the store's trouble.
  struct Shared {
    bool toldNotKept = false;
  };

  static int GameCoin();
  static void GameCoin(int value);
  static int GameGem();
  static void GameGem(int value);
  static std::string GameRoleData();
  static void GameRoleData(const std::string& value);
  // Switches are stored as 1/0; only a stored 1 reads as true.
  static bool ShockStat();
  static void ShockStat(bool value);
  static bool MusicStat();
  static void MusicStat(bool value);
  static int SelectSkin();
  static void SelectSkin(int value);
  static int Secen();
  static void Secen(int value);
  static int Level();
  static void Level(int value);
};
