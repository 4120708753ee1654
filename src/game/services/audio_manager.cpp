/*
 * Reads the sound list, turns each entry's recipe into a backend clip, and plays the results by
 * name. At start the manager loads the list and gives each entry its own audio source on its
 * object; later calls resolve a name to its entry and act on that source. Loading only checks
 * recipes and leaves rendering to callbacks handed to the backend, while the content check renders
 * them through a process-wide cache. Until loading has succeeded the list is empty, so play
 * requests find no entry and do nothing.
 */
#include "game/services/audio_manager.h"

#include <map>
#include <mutex>

#include "engine/assets/content_refusals.h"
#include "engine/assets/json_reader.h"
#include "engine/audio/music_stream.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/pref_store.h"
#include "game/services/game_content.h"
#include "game/services/game_instant.h"
#include "game/services/game_save_data.h"

namespace {

// One list entry between reading and clip creation. The recipe is a copy of the JSON and
// recipePath says where it stood, so both can be used after the reader is gone and a fault can
// still be placed in the file.
struct Entry {
  std::shared_ptr<SoundInfo> info;
  nlohmann::json recipe;
  std::string recipePath;
};

// Only the fields around the recipe are read and range-checked here; the recipe is taken as it
// stands and left to the callers to check or render. An entry without "audioType" counts as music,
// and volume and pitch both default to 1.
eng::AssetResult<std::vector<Entry>> readList() {
  return GameContent::Assets().read(SoundAsset::kResourceName, [](eng::JsonReader& r) {
    std::vector<Entry> out;
    r.array("sounds", [&](eng::JsonReader& item) {
      Entry e;
      e.info = std::make_shared<SoundInfo>();
      SoundInfo& s = *e.info;
      s.name = item.requireString("name");
      s.audioType = item.optionalEnum("audioType", "Music", {"Music", "Sound"}) == "Sound"
                        ? AudioType::Sound
                        : AudioType::Music;
      s.volume = item.optionalFloat("volume", 1.0f, 0.0f, 1.0f);
      s.pitch = item.optionalFloat("pitch", 1.0f, 0.05f, 4.0f);
      s.loop = item.optionalBool("loop", false);
      s.playOnStart = item.optionalBool("playOnStart", false);
      item.object("clip", [&](eng::JsonReader& clip) {
        e.recipe = clip.value();
        e.recipePath = clip.path();
      });
      item.rejectUnknownFields();
      out.push_back(std::move(e));
    });
    return out;
  });
}

// Clips are pure functions of their recipe; runs in one process (tests) share them.
eng::AssetResult<const eng::Pcm*> synthesizeCached(const nlohmann::json& recipe,
                                                   const std::string& path) {
  // The lock is held through synthesis, so two threads asking for the same recipe cannot both
  // render it. Handing out pointers into the cache works because a std::map does not move its
  // elements on insertion and nothing here erases any. A failed recipe is not stored and is tried
  // again on the next call.
  static std::mutex mutex;
  static std::map<std::string, eng::Pcm> cache;
  const std::string key = recipe.dump();
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return &it->second;
  eng::AssetResult<eng::Pcm> r = eng::synthesize(recipe, path);
  if (!r) return r.errors();
  return &cache.emplace(key, std::move(r).value()).first->second;
}

// The first fault of a recipe as a fault of the sound list's file.
eng::AssetError firstFaultIn(const std::string& file, const eng::AssetErrors& recipeErrors) {
  // The caller must pass a non-empty list, as front() on an empty one is undefined. The fault is
  // given the list's file, and an empty JSON path becomes "/", the whole document.
  const eng::AssetError& first = recipeErrors.front();
  return {file, first.jsonPath.empty() ? std::string("/") : first.jsonPath, first.reason};
}

}  // namespace

// Keeps going past a bad recipe so that one attempt reports a fault for each of them, then returns
// either the errors or the complete list, never a part of it.
eng::AssetResult<SoundAsset> SoundAsset::Load(eng::AudioBackend& backend) {
  auto list = readList();
  if (!list) return list.errors();
  const std::string file = GameContent::Assets().pathOf(kResourceName).string();
  eng::AssetErrors errors;
  SoundAsset asset;
  // Each recipe is checked now and rendered when its sound first plays (never, for an
  // output that keeps names and lengths only): rendering all of them was most of a
  // headless start and a sixth of a windowed game's memory.
  for (const Entry& e : *list) {
    // The check also yields frame count and sample rate, which lets the backend create a clip of
    // known length before any sample exists.
    const eng::AssetResult<eng::RecipeLength> check = eng::checkRecipe(e.recipe, e.recipePath);
    if (!check) {
      errors.push_back(firstFaultIn(file, check.errors()));
      continue;
    }
    // Runs after this function has returned, so it captures copies of recipe, path and name rather
    // than references to the entry. By then no caller is left to take an error, so a failed render
    // is logged and gives an empty clip.
    auto render = [recipe = e.recipe, path = e.recipePath, name = e.info->name] {
      eng::AssetResult<eng::Pcm> r = eng::synthesize(recipe, path);
      if (r) return std::move(r).value();
      eng::Log::error("sound \"" + name + "\" did not render: " + eng::recipeFault(r.errors()));
      return eng::Pcm{};
    };
    if (e.recipe.contains("sequence")) {
      // A loop plays made a piece at a time: the music is never held whole. The first
      // stream finds the loudness; the later ones share its notes and loudness.
      auto open =
          [recipe = e.recipe, name = e.info->name,
           first =
               std::shared_ptr<eng::MusicStream>()]() mutable -> std::unique_ptr<eng::PcmStream> {
        // `first` lives in the closure between calls, which is why the lambda is mutable. If
        // parsing fails it stays empty, and the next call tries again.
        if (!first) {
          eng::AssetResult<eng::SoundRecipe> parsed = eng::parseRecipe(recipe, name);
          if (!parsed) return nullptr;
          first = std::make_shared<eng::MusicStream>(parsed.value());
        }
        return first->fromStart();
      };
      e.info->Clip = backend.createStreamedClip(e.info->name, check->frames, check->sampleRate,
                                                std::move(open), std::move(render));
    } else {
      e.info->Clip = backend.createDeferredClip(e.info->name, check->frames, check->sampleRate,
                                                std::move(render));
    }
    // The music starts with the menu: rendered with the rest of the start, it does not
    // stall the menu's first frame (it is the longest sound by far).
    if (e.info->audioType == AudioType::Music && GameSaveData::MusicStat())
      backend.prepareClip(e.info->Clip);
    asset.sounds.push_back(e.info);
  }
  if (!errors.empty()) return errors;
  return asset;
}

// Renders each recipe in full, where Load only checks it, and needs no backend. The samples stay
// in the process-wide cache, so a second check of the same recipes renders nothing new.
eng::AssetErrors SoundAsset::Check() {
  auto list = readList();
  if (!list) return list.errors();
  eng::AssetErrors errors;
  const std::string file = GameContent::Assets().pathOf(kResourceName).string();
  for (const Entry& e : *list) {
    const eng::AssetResult<const eng::Pcm*> clip = synthesizeCached(e.recipe, e.recipePath);
    if (!clip) errors.push_back(firstFaultIn(file, clip.errors()));
  }
  return errors;
}

Audio_Manager* Audio_Manager::instance() { return SceneSingleton<Audio_Manager>::Live(); }

void Audio_Manager::Play(const std::string& soundName) {
  if (Audio_Manager* audio = instance()) audio->play(soundName);
}

// The first live manager stays the registered one; a later one does not replace it.
void Audio_Manager::onCreate() {
  if (!SceneSingleton<Audio_Manager>::Live()) SceneSingleton<Audio_Manager>::Remember(this);
  object().markSurviveSceneLoads();
}

void Audio_Manager::onStart() {
  eng::AudioBackend& backend = world().system<eng::AudioSystem>().backend();
  auto asset = SoundAsset::Load(backend);
  if (!asset) {
    eng::refuseContent(
        world(), "the sound list \"AudioManager\" could not be loaded; the game stays silent:\n" +
                     eng::describe(asset.errors()));
    return;
  }
  sounds = asset->sounds;
  // Each sound has a source of its own, so different names can play over one another, while
  // repeated plays of one name share a source.
  for (auto& s : sounds) {
    eng::AudioSource& source = object().add<eng::AudioSource>();
    source.setClip(s->Clip);
    source.setVolume(s->volume);
    source.setPitch(s->pitch);
    source.setLoop(s->loop);
    s->Source = &source;
    if (s->playOnStart) source.play();  // not gated by MusicStat
  }
  loaded_ = true;
}

// With duplicate names the first entry wins and the later ones cannot be reached by name. The
// pointer belongs to `sounds` and must not outlive its entry.
SoundInfo* Audio_Manager::find(const std::string& soundName) const {
  for (const auto& s : sounds) {
    if (s->name == soundName) return s.get();
  }
  return nullptr;
}

// The cached answer holds while both the store and its revision are unchanged: read at revision 7,
// it serves every call until a write moves the revision on. The pointer is compared too, because
// another store could stand at the same revision. Without a store there is nothing to compare, so
// the switch is read directly.
bool Audio_Manager::soundOn() {
  const eng::PrefStore* store = GameSaveData::Store();
  if (!store) return GameSaveData::MusicStat();
  if (store != soundStore_ || store->revision() != soundRevision_) {
    soundOn_ = GameSaveData::MusicStat();
    soundStore_ = store;
    soundRevision_ = store->revision();
  }
  return soundOn_;
}

// The switch is asked only when a sound is about to start; switching it off does not by itself
// stop one already playing. An unknown name is ignored silently, unlike in stop().
void Audio_Manager::play(const std::string& soundName) {
  SoundInfo* s = find(soundName);
  if (!s) return;
  if (!soundOn()) return;
  if (eng::AudioSource* source = s->Source.get()) source->play();
}

// Not gated by the switch, so a sound that began earlier can still be stopped after sound is
// turned off.
void Audio_Manager::stop(const std::string& soundName) {
  SoundInfo* s = find(soundName);
  if (!s) {
    eng::Log::error("Sound with name " + soundName + " doesn't exist!");
    return;
  }
  if (eng::AudioSource* source = s->Source.get()) source->stop();
}

// Only a value of exactly 1 consults the switch, so turning a sound down to 0 works even while
// sound is off. The change goes to the source alone; the entry's own `volume` keeps the value from
// the list.
void Audio_Manager::VolumeControl(const std::string& soundName, float value) {
  if (value == 1.0f && !soundOn()) return;
  SoundInfo* s = find(soundName);
  if (!s) return;
  if (eng::AudioSource* source = s->Source.get()) source->setVolume(value);
}
