#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/services/audio_manager.h"
#include "game/services/game_content.h"
#include "game/services/game_save_data.h"
#include "support/game_fixture.h"
#include "support/game_world.h"
#include "support/scoped_env.h"

namespace {

// The dump must hold "sounds_playing": operator[] on a const json cannot add a missing key. An
// empty list gives false.
bool playing(const nlohmann::json& dump, const std::string& name) {
  for (const auto& s : dump["sounds_playing"]) {
    if (s == name) return true;
  }
  return false;
}

TEST(SoundRunTest, MusicFollowsTheSoundSwitchAtStart) {
  for (bool on : {false, true}) {
    // A fresh directory for each pass keeps the preference written by one run out of the next.
    TempDir data;
    // The pref line runs first, so the switch is set before the menu is reached. With on = true it
    // reads {"pref": {"MusicStat": 1}}.
    auto r = runScript(std::string("{\"pref\": {\"MusicStat\": ") + (on ? "1" : "0") +
                           "}}\n{\"until\": {\"GStat\": \"OnMenu\", \"screens\": "
                           "[\"Menu\"]}}\n{\"wait\": 2}\n{\"dump\": true}\n",
                       testOptions(data.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(playing(r.last(), "Umbrastep_gameplay_3"), on) << "MusicStat " << on;
  }
}

// Audio_Manager on its own world with the real sound list.
class AudioManagerTest : public ::testing::Test {
 protected:
  // A failed assertion in SetUp keeps the test body from running, so the tests can use the manager
  // without checking it again.
  void SetUp() override {
    manager = &world.createObject("AudioManager").add<Audio_Manager>();
    world.step(1.0f / 60);
    ASSERT_TRUE(manager->loaded());
  }
  // The result of find is used unchecked here and in isPlaying, so pass only names that are in the
  // list.
  float volumeOf(const std::string& name) { return manager->find(name)->Source->volume(); }
  bool isPlaying(const std::string& name) { return manager->find(name)->Source->isPlaying(); }

  GameWorld game{contentDir()};
  // Must stay below game: members are initialized in the order they are declared, and this one
  // calls into it.
  eng::World& world = game.world();
  Audio_Manager* manager = nullptr;
};

// With a sound card, the list is checked at start and each sound rendered when it first
// plays: a game holds only the sounds it has used. The loops (the music and the
// footsteps) are never held whole: they stream as they play, and the music, which the
// menu starts, opens its stream (its loudness pass) with the start when the sound
// switch is on.
TEST(AudioManagerDeviceTest, RendersEachSoundWhenItFirstPlays) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  for (bool music : {false, true}) {
    SCOPED_TRACE(music ? "sound on" : "sound off");
    eng::Log::clear();
    GameWorld game{contentDir()};
    eng::World& world = game.world();
    GameSaveData::MusicStat(music);
    auto device = eng::SdlMixerBackend::open();
    ASSERT_NE(device, nullptr);
    eng::SdlMixerBackend& mixer = *device;
    world.system<eng::AudioSystem>().setBackend(std::move(device));
    Audio_Manager& manager = world.createObject("AudioManager").add<Audio_Manager>();
    world.step(1.0f / 60);
    ASSERT_TRUE(manager.loaded());
    // The footsteps loop starts with the game (at volume 0, for walking).
    EXPECT_EQ(mixer.openedStreams(), music ? 2u : 1u);
    EXPECT_EQ(mixer.loadedClips(), 0u);
    EXPECT_TRUE(manager.find("footsteps_normal_1")->Source->isPlaying());

    GameSaveData::MusicStat(true);
    manager.play("Umbrastep_gameplay_3");
    manager.play("button_click");
    manager.play("button_click");
    EXPECT_EQ(mixer.openedStreams(), 2u);
    EXPECT_TRUE(manager.find("Umbrastep_gameplay_3")->Source->isPlaying());
    EXPECT_EQ(mixer.loadedClips(), 1u);
    EXPECT_TRUE(manager.find("button_click")->Source->isPlaying());
    // Lengths are known before rendering; the mixer warns when a render differs.
    const SoundInfo* spotted = manager.find("spotted");
    ASSERT_NE(spotted, nullptr);
    EXPECT_GT(mixer.clipLength(spotted->Clip), 0.0);
    manager.play("spotted");
    EXPECT_EQ(mixer.loadedClips(), 2u);
    EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Warning), 0u);
  }
}

TEST_F(AudioManagerTest, EverySoundNameTheGameUsesIsInTheList) {
  const char* names[] = {"button_click",
                         "Umbrastep_gameplay_3",
                         "level_fade_in",
                         "level_fade_out",
                         "lift_open",
                         "lift_close",
                         "footsteps_normal_1",
                         "attack_pistol_3",
                         "attack_knife_1",
                         "bow_shoot",
                         "player_impact_bullet_1",
                         "player_impact_bullet_2",
                         "player_death_6",
                         "enemy_hit_bullet_1",
                         "money_pickup_1",
                         "money_pickup_2_L",
                         "money_fall_2",
                         "choose_equip_popup_appear",
                         "choose_equip_popup_element_select",
                         "contract_done_cut",
                         "level_done_popup_appear",
                         "spotted"};
  // EXPECT rather than ASSERT, so one run reports every name that is absent.
  for (const char* n : names) EXPECT_NE(manager->find(n), nullptr) << n;
  EXPECT_EQ(Audio_Manager::instance(), manager);
  EXPECT_TRUE(manager->object().survivesSceneLoads());
}

TEST_F(AudioManagerTest, PlayIsGatedBySoundSwitchAndUnknownNamesAreSilent) {
  GameSaveData::MusicStat(false);
  manager->play("button_click");
  EXPECT_FALSE(isPlaying("button_click"));
  // Asked for with the switch off, an unknown name leaves no error line; stop writes one for it.
  manager->play("no_such_sound");
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 0u);
  GameSaveData::MusicStat(true);
  manager->play("button_click");
  EXPECT_TRUE(isPlaying("button_click"));
}

TEST_F(AudioManagerTest, StopOfAnUnknownNameLogsOneExactErrorLine) {
  manager->stop("ghost");
  // Fatal on failure, because the next line indexes the newest log entry and needs one to be
  // there.
  ASSERT_EQ(eng::Log::countAt(eng::LogLevel::Error), 1u);
  EXPECT_EQ(eng::Log::recent(1)[0], "E Sound with name ghost doesn't exist!");
}

TEST_F(AudioManagerTest, FullVolumeIsRefusedWhileMutedButOtherValuesApply) {
  // The looping footsteps start on the first frame even with sound off, at volume 0.
  EXPECT_TRUE(isPlaying("footsteps_normal_1"));
  GameSaveData::MusicStat(false);
  // Only full volume is held back by the switch. With it off, 1.0 reads back as 0 while 0.5 reads
  // back as 0.5; with it on, 1.0 reads back as 1.
  manager->VolumeControl("footsteps_normal_1", 1.0f);
  EXPECT_FLOAT_EQ(volumeOf("footsteps_normal_1"), 0.0f);
  manager->VolumeControl("footsteps_normal_1", 0.5f);
  EXPECT_FLOAT_EQ(volumeOf("footsteps_normal_1"), 0.5f);
  manager->VolumeControl("footsteps_normal_1", 0.0f);
  EXPECT_FLOAT_EQ(volumeOf("footsteps_normal_1"), 0.0f);
  GameSaveData::MusicStat(true);
  manager->VolumeControl("footsteps_normal_1", 1.0f);
  EXPECT_FLOAT_EQ(volumeOf("footsteps_normal_1"), 1.0f);
}

// The switch is read again after any write to the store, also one that bypasses the
// saved-progress accessors (a script's pref line, a tool), so the step that sets the
// footsteps every physics step still follows it.
TEST_F(AudioManagerTest, TheSoundSwitchIsFollowedThroughAnyWriteToTheStore) {
  // The second round turns the switch off again after it was read as on, so a value remembered
  // from the first round would show.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(game.store().setInt("MusicStat", 0));
    // In the second round the volume is still 1 from the first, so it is brought down before the
    // refused 1.0 is tried.
    manager->VolumeControl("footsteps_normal_1", 0.0f);
    manager->VolumeControl("footsteps_normal_1", 1.0f);
    EXPECT_FLOAT_EQ(volumeOf("footsteps_normal_1"), 0.0f) << round;
    manager->play("button_click");
    EXPECT_FALSE(isPlaying("button_click")) << round;
    ASSERT_TRUE(game.store().setInt("MusicStat", 1));
    manager->VolumeControl("footsteps_normal_1", 1.0f);
    EXPECT_FLOAT_EQ(volumeOf("footsteps_normal_1"), 1.0f) << round;
    manager->play("button_click");
    EXPECT_TRUE(isPlaying("button_click")) << round;
    // Without this the sound could still be playing when the next round expects it to be silent.
    manager->stop("button_click");
  }
}

TEST_F(AudioManagerTest, OnlyTheFirstOfTwoEntriesWithOneNameIsUsed) {
  auto twin = std::make_shared<SoundInfo>(*manager->find("button_click"));
  eng::AudioSource& other = manager->object().add<eng::AudioSource>();
  // A source of its own lets the playing state tell which of the two entries was used.
  twin->Source = &other;
  // Appended, so the original entry stays ahead of its twin in the list.
  manager->sounds.push_back(twin);
  manager->play("button_click");
  EXPECT_TRUE(manager->find("button_click")->Source->isPlaying());
  EXPECT_FALSE(other.isPlaying());
}

TEST_F(AudioManagerTest, ASecondManagerSurvivesButIsNotTheInstance) {
  // No step follows: the first manager must still be the instance, and the second marked as
  // surviving, as soon as add returns.
  Audio_Manager& second = world.createObject("Second").add<Audio_Manager>();
  EXPECT_EQ(Audio_Manager::instance(), manager);
  EXPECT_TRUE(second.object().survivesSceneLoads());
}

}  // namespace
