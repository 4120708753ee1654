/*
 * Routes each preference through the store linked in the run state. Integers and switches share
 * one read and one write helper, while the role string handles the store itself. A refused write
 * is logged and, outside a transaction, leads to a toast; the flag that limits the toast and the
 * transaction depth that holds it back live together in the run state.
 */
#include "game/services/game_save_data.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "engine/ui/toast.h"
#include "game/services/game_text.h"
#include "game/services/run_state.h"

namespace {

// Long enough to read twice; it says something the player must not miss.
constexpr float kNotKeptSeconds = 5.0f;

eng::PrefStore* store() { return RunState::Current().store; }
GameSaveData::Shared& shared() { return RunState::Current().part<GameSaveData::Shared>(); }

// A depth above 0 means a setter is running inside Together(), so the failure is left to that
// call's result.
void tellUnlessTogether() {
  if (shared().togetherDepth == 0) GameSaveData::TellProgressNotKept();
}

int readInt(const char* key, int fallback) {
  eng::PrefStore* s = store();
  return s ? s->getInt(key, fallback) : fallback;
}

bool writeInt(const char* key, int value) {
  eng::PrefStore* s = store();
  // With no store the write is logged but raises no toast; only a refused setInt does.
  if (!s) {
    eng::Log::error(std::string("no preference store: \"") + key + "\" was not saved");
    return false;
  }
  if (!s->setInt(key, value)) {
    eng::Log::error(std::string("preference \"") + key + "\" could not be saved");
    tellUnlessTogether();
    return false;
  }
  return true;
}

}  // namespace

void GameSaveData::SetStore(eng::PrefStore* s) { RunState::Current().store = s; }
eng::PrefStore* GameSaveData::Store() { return store(); }

bool GameSaveData::Together(const std::function<bool()>& writes) {
  eng::PrefStore* s = store();
  if (!s) {
    eng::Log::error("no preference store: a change of several values was not saved");
    return false;
  }
  // A counter, not a flag: when a nested Together() returns, the depth drops from 2 to 1 and the
  // outer one still holds the toast back.
  ++shared().togetherDepth;
  const bool stored = s->together(writes);
  --shared().togetherDepth;
  return stored;
}

bool GameSaveData::Persisted() {
  const eng::PrefStore* s = store();
  return s && s->persistent();
}

void GameSaveData::TellProgressNotKept() {
  bool& told = shared().told;
  if (told) return;
  eng::World* world = eng::World::current();
  eng::Toast* toast = world ? world->findComponent<eng::Toast>() : nullptr;
  // Before the main scene there is nothing to show it on: the next ask shows it.
  if (!toast) return;
  // Set only once a toast was found, so an attempt made too early does not use up the run's single
  // message.
  told = true;
  toast->show(GameText::Get(Persisted() ? kWriteFailedText : kNotKeptText), kNotKeptSeconds);
}

int GameSaveData::GameCoin() { return readInt(COIN, 0); }
bool GameSaveData::GameCoin(int value) { return writeInt(COIN, value); }
int GameSaveData::GameGem() { return readInt(GEM, 0); }
bool GameSaveData::GameGem(int value) { return writeInt(GEM, value); }

std::string GameSaveData::GameRoleData() {
  eng::PrefStore* s = store();
  return s ? s->getString(ROLEDATA, "") : "";
}
bool GameSaveData::GameRoleData(const std::string& value) {
  eng::PrefStore* s = store();
  // A missing store takes the same branch as a refused write, so unlike in writeInt it also
  // reaches the toast.
  if (!s || !s->setString(ROLEDATA, value)) {
    eng::Log::error("preference \"RoleData\" could not be saved");
    tellUnlessTogether();
    return false;
  }
  return true;
}

bool GameSaveData::ShockStat() { return readInt(SHOCkSTAT, 0) == 1; }
bool GameSaveData::ShockStat(bool value) { return writeInt(SHOCkSTAT, value ? 1 : 0); }
// The fallback of 1 makes this read true until something is stored, whereas ShockStat starts
// false.
bool GameSaveData::MusicStat() { return readInt(MUSICSTAT, 1) == 1; }
bool GameSaveData::MusicStat(bool value) { return writeInt(MUSICSTAT, value ? 1 : 0); }
int GameSaveData::SelectSkin() { return readInt(SKINNUM, 0); }
bool GameSaveData::SelectSkin(int value) { return writeInt(SKINNUM, value); }
int GameSaveData::Secen() { return readInt(SENCENUM, 0); }
bool GameSaveData::Secen(int value) { return writeInt(SENCENUM, value); }
int GameSaveData::Level() { return readInt(LEVELNUM, 0); }
bool GameSaveData::Level(int value) { return writeInt(LEVELNUM, value); }
