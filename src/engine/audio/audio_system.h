#pragma once
// The World's audio service: holds the output backend (silent unless the frontend
// installs a device) and lets it follow game time once per frame.
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace eng {

class AudioSystem final : public WorldSystem {
 public:
  AudioSystem();
  ~AudioSystem() override;
  Phase phase() const override { return Phase::Late; }
  void step(World& world, float dt) override;

  AudioBackend& backend() { return *backend_; }
  // Replaces the output; sources made on the old backend are not carried over, so
  // install the backend before any audio source is created.
  void setBackend(std::unique_ptr<AudioBackend> backend);

 private:
  std::unique_ptr<AudioBackend> backend_;
};

// A player of one clip on the World's audio backend.
class AudioSource : public Component {
 public:
  AudioSource();
  void setClip(ClipId clip);
  ClipId clip() const { return clip_; }
  void play();
  void stop();
  bool isPlaying() const;
  void setVolume(float v);
  float volume() const;
  void setPitch(float p);
  void setLoop(bool on);
  bool loop() const;
  SourceId id() const { return id_; }

 protected:
  void onCreate() override;
  void onDisable() override;

 private:
  AudioBackend* backend() const;
  SourceId id_ = kNoAudioId;
  ClipId clip_ = kNoAudioId;
  // Settings made before the source exists on the backend.
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
};

}  // namespace eng
