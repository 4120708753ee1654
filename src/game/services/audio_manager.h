#pragma once
// All sound of the game goes through Audio_Manager: sounds are addressed by name,
// and the MusicStat switch gates every play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

enum class AudioType : int { Music = 0, Sound = 1 };

struct SoundInfo {
  std::string name;
  AudioType audioType = AudioType::Music;
  eng::ClipId Clip = eng::kNoAudioId;
  eng::Ref<eng::AudioSource> Source;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnStart = false;

  SoundInfo() = default;
  SoundInfo(std::string _name, AudioType _audioType, eng::ClipId _Clip,
            eng::Ref<eng::AudioSource> _Source, float _volume, float _pitch, bool _loop,
            bool _playOnStart)
      : name(std::move(_name)),
        audioType(_audioType),
        Clip(_Clip),
        Source(_Source),
        volume(_volume),
        pitch(_pitch),
        loop(_loop),
        playOnStart(_playOnStart) {}
};

// The sound list data asset "AudioManager": entries with generated clips. The asset is
// refused whole when any entry is malformed.
struct SoundAsset {
  std::vector<std::shared_ptr<SoundInfo>> sounds;

  static constexpr const char* kResourceName = "AudioManager";
  // Reads and checks the list and synthesises each clip onto `backend`.
  static eng::AssetResult<SoundAsset> Load(eng::AudioBackend& backend);
  // Checks the list without making clips (the content checker).
  static eng::AssetErrors Check();
};

namespace eng {
class PrefStore;
}

class Audio_Manager : public eng::Component {
 public:
  std::vector<std::shared_ptr<SoundInfo>> sounds;

  // The manager callers use (a scene singleton, see game_instant.h); null until the
  // first one is created.
  static Audio_Manager* instance();
  // play() on the manager when there is one (a world without sound stays silent).
  static void Play(const std::string& soundName);

  // Starts the named sound from its beginning if sound is switched on.
  void play(const std::string& soundName);
  // Stops the named sound; an unknown name is logged at error level.
  void stop(const std::string& soundName);
  // Sets the named sound's volume (0..1); full volume is refused while sound is off.
  void VolumeControl(const std::string& soundName, float value);

  // The entry a name resolves to (first with that exact name), or null.
  SoundInfo* find(const std::string& soundName) const;
  bool loaded() const { return loaded_; }

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  // MusicStat, read again only after a write to the run's store: the footsteps' volume
  // is set every physics step, and a read is a database query.
  bool soundOn();

  bool loaded_ = false;
  const eng::PrefStore* soundStore_ = nullptr;  // the store soundOn_ was read from
  std::uint64_t soundRevision_ = 0;             // its revision() then
  bool soundOn_ = true;
};
