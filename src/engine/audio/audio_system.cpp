/*
 * Joins components in the World to whichever audio backend it holds. A source component keeps its
 * own clip, volume, pitch and loop flag, and onCreate() copies them to a newly made backend
 * source; after that the setters write to both sides. While id_ is still kNoAudioId nothing is
 * forwarded, so settings made before creation wait in the fields. The system's step moves the
 * backend's clock on.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/silent_backend.h"

namespace eng {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentBackend>()) {}
AudioSystem::~AudioSystem() = default;

// Sounds follow unscaled time: a paused game (time scale 0) still lets them finish.
void AudioSystem::step(World& world, float /*dt*/) {
  backend_->advance(world.time().unscaledDeltaTime);
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  // A null argument leaves the current backend in place, so backend_ stays non-null and backend()
  // can dereference it without a check.
  if (backend) backend_ = std::move(backend);
}

AudioSource::AudioSource() = default;

AudioBackend* AudioSource::backend() const { return &world().system<AudioSystem>().backend(); }

void AudioSource::onCreate() {
  AudioBackend* b = backend();
  id_ = b->createSource();
  b->setVolume(id_, volume_);
  b->setPitch(id_, pitch_);
  b->setLoop(id_, loop_);
  if (clip_ != kNoAudioId) b->setClip(id_, clip_);
}

void AudioSource::onDisable() {
  if (id_ != kNoAudioId) backend()->stop(id_);
}

void AudioSource::setClip(ClipId clip) {
  clip_ = clip;
  if (id_ != kNoAudioId) backend()->setClip(id_, clip);
}

void AudioSource::play() {
  if (id_ != kNoAudioId) backend()->play(id_);
}

void AudioSource::stop() {
  if (id_ != kNoAudioId) backend()->stop(id_);
}

bool AudioSource::isPlaying() const { return id_ != kNoAudioId && backend()->isPlaying(id_); }

void AudioSource::setVolume(float v) {
  volume_ = clampVolume(v);
  if (id_ != kNoAudioId) backend()->setVolume(id_, v);
}

// Once the source exists the backend's value is the one reported; the field answers only before
// that.
float AudioSource::volume() const { return id_ != kNoAudioId ? backend()->volume(id_) : volume_; }

void AudioSource::setPitch(float p) {
  pitch_ = clampPitch(p);
  if (id_ != kNoAudioId) backend()->setPitch(id_, p);
}

void AudioSource::setLoop(bool on) {
  loop_ = on;
  if (id_ != kNoAudioId) backend()->setLoop(id_, on);
}

bool AudioSource::loop() const { return id_ != kNoAudioId ? backend()->loop(id_) : loop_; }

}  // namespace eng
