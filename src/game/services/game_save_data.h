#pragma once
// The only gateway of the game to the preference store. Every read asks the store;
// nothing is cached. No range checks: any integer and any string is stored as given.
// Every write says whether it was stored (committed); a failed one is also logged.
#include <functional>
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
  // Runs `writes` (the setters above) as one transaction: true when all were stored
  // together, false (none kept, logged) otherwise or without a store.
  static bool Together(const std::function<bool()>& writes);
  // False when nothing written now outlives this run: the store could not be opened or
  // written at start and plays from defaults in memory.
  static bool Persisted();
  // Tells the player once per run, by a toast, that progress is not being kept: at
  // start when the store is in memory (kNotKeptText), or when a single write fails
  // (kWriteFailedText). A failed Together() is its caller's to tell: it knows what did
  // not happen.
  static void TellProgressNotKept();
  // Text keys of the two toasts.
  static constexpr const char* kNotKeptText = "Toast.NotKept";
  static constexpr const char* kWriteFailedText = "Toast.WriteFailed";
  // What a run remembers of the store's trouble.
  struct Shared {
    bool told = false;      // one toast per run
    int togetherDepth = 0;  // inside Together(): its caller tells
  };

  static int GameCoin();
  static bool GameCoin(int value);
  static int GameGem();
  static bool GameGem(int value);
  static std::string GameRoleData();
  static bool GameRoleData(const std::string& value);
  // Switches are stored as 1/0; only a stored 1 reads as true.
  static bool ShockStat();
  static bool ShockStat(bool value);
  static bool MusicStat();
  static bool MusicStat(bool value);
  static int SelectSkin();
  static bool SelectSkin(int value);
  static int Secen();
  static bool Secen(int value);
  static int Level();
  static bool Level(int value);
};
