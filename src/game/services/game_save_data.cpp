#include "game/services/game_save_data.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "engine/ui/toast.h"
#include "game/services/run_state.h"

namespace {

// Long enough to read twice; it says something the player must not miss.
constexpr float kNotKeptSeconds = 5.0f;

eng::PrefStore* store() { return RunState::Current().store; }

int readInt(const char* key, int fallback) {
  eng::PrefStore* s = store();
  return s ? s->getInt(key, fallback) : fallback;
}

void writeInt(const char* key, int value) {
  eng::PrefStore* s = store();
  if (!s) {
    eng::Log::error(std::string("no preference store: \"") + key + "\" was not saved");
    return;
  }
  if (!s->setInt(key, value)) {
    eng::Log::error(std::string("preference \"") + key + "\" could not be saved");
    GameSaveData::TellProgressNotKept();
  }
}

}  // namespace

void GameSaveData::SetStore(eng::PrefStore* s) { RunState::Current().store = s; }
eng::PrefStore* GameSaveData::Store() { return store(); }

bool GameSaveData::Persisted() {
  const eng::PrefStore* s = store();
  return s && s->persistent();
}

void GameSaveData::TellProgressNotKept() {
  bool& told = RunState::Current().part<Shared>().toldNotKept;
  if (told) return;
  eng::World* world = eng::World::current();
  eng::Toast* toast = world ? world->findComponent<eng::Toast>() : nullptr;
  // Before the main scene there is nothing to show it on: the next ask shows it.
  if (!toast) return;
  told = true;
  toast->show(kNotKeptText, kNotKeptSeconds);
}

int GameSaveData::GameCoin() { return readInt(COIN, 0); }
void GameSaveData::GameCoin(int value) { writeInt(COIN, value); }
int GameSaveData::GameGem() { return readInt(GEM, 0); }
void GameSaveData::GameGem(int value) { writeInt(GEM, value); }

std::string GameSaveData::GameRoleData() {
  eng::PrefStore* s = store();
  return s ? s->getString(ROLEDATA, "") : "";
}
void GameSaveData::GameRoleData(const std::string& value) {
  eng::PrefStore* s = store();
  if (!s || !s->setString(ROLEDATA, value)) {
    eng::Log::error("preference \"RoleData\" could not be saved");
    TellProgressNotKept();
  }
}

bool GameSaveData::ShockStat() { return readInt(SHOCkSTAT, 0) == 1; }
void GameSaveData::ShockStat(bool value) { writeInt(SHOCkSTAT, value ? 1 : 0); }
bool GameSaveData::MusicStat() { return readInt(MUSICSTAT, 1) == 1; }
void GameSaveData::MusicStat(bool value) { writeInt(MUSICSTAT, value ? 1 : 0); }
int GameSaveData::SelectSkin() { return readInt(SKINNUM, 0); }
void GameSaveData::SelectSkin(int value) { writeInt(SKINNUM, value); }
int GameSaveData::Secen() { return readInt(SENCENUM, 0); }
void GameSaveData::Secen(int value) { writeInt(SENCENUM, value); }
int GameSaveData::Level() { return readInt(LEVELNUM, 0); }
void GameSaveData::Level(int value) { writeInt(LEVELNUM, value); }
