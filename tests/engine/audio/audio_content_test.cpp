// The game's sound list: every name the game plays is there, every clip renders
// to something audible and its own, and loops and one-shots are shaped to be
// heard without clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/json_file.h"
#include "engine/assets/json_reader.h"
#include "engine/audio/music_stream.h"
#include "engine/audio/synth.h"

namespace eng {
namespace {

const char* const kSoundListFile = QUIETUS_TEST_DIR "/../content/data/AudioManager.json";

// Every name the game asks the sound manager for.
const char* const kGameSoundNames[] = {
    "button_click",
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
    "spotted",
};

struct Entry {
  std::string name;
  std::string audioType;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnStart = false;
  bool sequenceForm = false;
  Pcm pcm;
  nlohmann::json recipe;
};

double rms(const Pcm& pcm) {
  double sum = 0.0;
  for (auto s : pcm.samples) sum += double(s) * s;
  return pcm.samples.empty() ? 0.0 : std::sqrt(sum / double(pcm.samples.size())) / 32768.0;
}

// Reads the list with the same rules the game applies and renders every clip once.
class SoundListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AssetResult<nlohmann::json> doc = loadJsonFile(kSoundListFile);
    ASSERT_TRUE(doc.ok()) << doc.errorText();
    auto list = readDocument(*doc, kSoundListFile, [](JsonReader& r) {
      std::vector<Entry> out;
      r.array("sounds", [&](JsonReader& item) {
        Entry e;
        e.name = item.requireString("name");
        e.audioType = item.requireEnum("audioType", {"Music", "Sound"});
        e.volume = item.requireFloat("volume", 0.0f, 1.0f);
        e.pitch = item.requireFloat("pitch", 0.05f, 4.0f);
        e.loop = item.requireBool("loop");
        e.playOnStart = item.requireBool("playOnStart");
        item.object("clip", [&](JsonReader& clip) {
          e.sequenceForm = clip.has("sequence");
          e.recipe = clip.value();
          const SoundRecipe recipe = readRecipe(clip);
          if (clip.ok()) e.pcm = renderRecipe(recipe);
        });
        item.rejectUnknownFields();
        out.push_back(std::move(e));
      });
      r.rejectUnknownFields();
      return out;
    });
    ASSERT_TRUE(list.ok()) << list.errorText();
    entries_ = std::move(list).value();
  }
  static void TearDownTestSuite() { entries_.reset(); }
  void SetUp() override { ASSERT_TRUE(entries_.has_value()) << "the sound list did not load"; }

  static const std::vector<Entry>& entries() { return *entries_; }
  static const Entry* find(std::string_view name) {
    for (const Entry& e : entries()) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }

 private:
  static inline std::optional<std::vector<Entry>> entries_;
};

TEST_F(SoundListTest, EveryGameSoundHasExactlyOneEntry) {
  std::map<std::string, int> count;
  for (const Entry& e : entries()) count[e.name]++;
  for (const char* name : kGameSoundNames) {
    EXPECT_EQ(count[name], 1) << name;
  }
  // A second entry of a name would never be heard: lookups take the first.
  for (const auto& [name, n] : count) EXPECT_LE(n, 1) << name;
}

TEST_F(SoundListTest, EveryClipIsAudibleAndUnclipped) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    EXPECT_GT(e.pcm.seconds(), 0.02);
    EXPECT_GT(rms(e.pcm), 0.03);
    int peak = 0;
    for (auto v : e.pcm.samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LT(peak, 32767);  // full scale means the mix was cut off
  }
}

// Headless runs take each clip's length from checkRecipe without rendering it: the
// lengths their dumps and sound timings rest on must be the rendered ones, exactly.
TEST_F(SoundListTest, CheckedLengthIsTheRenderedLength) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    const AssetResult<RecipeLength> check = checkRecipe(e.recipe);
    ASSERT_TRUE(check.ok()) << recipeFault(check.errors());
    EXPECT_EQ(check->frames, e.pcm.frames());
    EXPECT_EQ(check->sampleRate, e.pcm.sampleRate);
    EXPECT_EQ(check->seconds(), e.pcm.seconds());
  }
}

TEST_F(SoundListTest, NoTwoClipsAreTheSame) {
  for (std::size_t a = 0; a < entries().size(); ++a) {
    for (std::size_t b = a + 1; b < entries().size(); ++b) {
      EXPECT_NE(entries()[a].pcm.samples, entries()[b].pcm.samples)
          << entries()[a].name << " and " << entries()[b].name;
    }
  }
}

TEST_F(SoundListTest, TheMusicIsALoopingTrackOfHalfAMinuteOrSo) {
  const Entry* music = find("Umbrastep_gameplay_3");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->audioType, "Music");
  EXPECT_TRUE(music->loop);
  EXPECT_FALSE(music->playOnStart);  // the screen manager starts it
  EXPECT_GE(music->pcm.seconds(), 20.0);
  EXPECT_LE(music->pcm.seconds(), 40.0);
}

TEST_F(SoundListTest, FootstepsLoopFromTheStartAtVolumeZero) {
  const Entry* steps = find("footsteps_normal_1");
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->audioType, "Sound");
  EXPECT_TRUE(steps->loop);
  EXPECT_TRUE(steps->playOnStart);
  EXPECT_EQ(steps->volume, 0.0f);  // the player character turns it up while running
}

TEST_F(SoundListTest, LoopsAreSeamlessAndOneShotsStartAndEndInSilence) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    const auto& s = e.pcm.samples;
    ASSERT_FALSE(s.empty());
    if (e.loop) {
      // Only the sequence form wraps its tails round to its start.
      EXPECT_TRUE(e.sequenceForm);
    } else {
      EXPECT_EQ(e.audioType, "Sound");
      EXPECT_LE(e.pcm.seconds(), 3.0);      // effects are short
      EXPECT_LT(std::abs(s.front()), 330);  // below 1% of full scale: no click
      EXPECT_LT(std::abs(s.back()), 330);
    }
  }
}

// The game's loops play streamed: a loop and a half of every one, read in pieces of
// a mixing pass, is its whole render repeated, sample for sample.
TEST_F(SoundListTest, EveryLoopStreamsTheSamplesOfItsWholeRender) {
  int loops = 0;
  for (const Entry& e : entries()) {
    if (!e.sequenceForm) continue;
    SCOPED_TRACE(e.name);
    ++loops;
    AssetResult<SoundRecipe> recipe = parseRecipe(e.recipe, e.name);
    ASSERT_TRUE(recipe.ok());
    MusicStream stream(recipe.value());
    const std::vector<std::int16_t>& whole = e.pcm.samples;
    ASSERT_EQ(stream.loopFrames(), whole.size());
    std::vector<std::int16_t> piece(1024);
    for (std::size_t at = 0; at < whole.size() * 3 / 2; at += piece.size()) {
      stream.read(piece);
      for (std::size_t i = 0; i < piece.size(); ++i)
        ASSERT_EQ(piece[i], whole[(at + i) % whole.size()]) << "frame " << at + i;
    }
  }
  EXPECT_GT(loops, 0) << "the sound list has no loop to stream";
}

}  // namespace
}  // namespace eng
