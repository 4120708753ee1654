/*
 * Drives the SDL_mixer backend against SDL's dummy and disk drivers, so no sound card is needed.
 * Sounds are built from small recipes, handed to the backend as clips and played through sources.
 * The results are then read in three places: the chunk SDL_mixer holds for a channel, the mixed
 * buffers seen by a post-mix hook, and the file the disk driver writes. The driver variable has to
 * be set before the backend opens, and one backend has to be gone before the next can open. The
 * hooks run on the audio thread, so what they collect is guarded by a mutex.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/audio/music_stream.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "support/quiet_log.h"
#include "support/scoped_env.h"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

// A failed recipe marks the test as failed but does not stop it: the caller then gets an empty
// Pcm.
Pcm beep(double seconds = 0.5) {
  auto r = synthesize(
      {{"layers", {{{"wave", "square"}, {"freq", 440}, {"duration", seconds}, {"gain", 0.5}}}}});
  EXPECT_TRUE(r.ok()) << recipeFault(r.errors());
  return r ? std::move(r).value() : Pcm{};
}

// Watches what the mixer hands to the device, from the audio thread.
class MixWatch {
 public:
  // SDL_mixer keeps a single post-mix hook, so only one watcher or recorder can be active at a
  // time. The hook holds a bare pointer to this object, so the destructor has to unregister it
  // before the members go away.
  MixWatch() { Mix_SetPostMix(&MixWatch::onMix, this); }
  ~MixWatch() { Mix_SetPostMix(nullptr, nullptr); }

  // Waits (on the device's own clock, bounded) until `done` holds for the mixed
  // buffers so far; false when the device did not get there in time.
  template <class Pred>
  bool waitFor(Pred done) {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first wait, so buffers mixed earlier count too. On a
    // timeout the result is whatever the condition says at that moment.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return done(buffers_, peak_); });
  }
  int buffers() {
    std::lock_guard lock(mutex_);
    return buffers_;
  }

 private:
  static void onMix(void* self, Uint8* stream, int len) {
    auto* w = static_cast<MixWatch*>(self);
    int peak = 0;
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    // The length is in bytes and a sample is two of them, hence the half. Widening to int first
    // keeps the absolute value of -32768 in range.
    for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
    {
      // The lock covers just the two counters and is released before the notify, so the woken
      // thread can take it at once.
      std::lock_guard lock(w->mutex_);
      w->buffers_++;
      w->peak_ = std::max(w->peak_, peak);
    }
    w->changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int buffers_ = 0;
  // The loudest sample since the watch began: it never goes down, so a short sound is still seen
  // after it has ended.
  int peak_ = 0;
};

class SdlMixerBackendTest : public ::testing::Test {
 protected:
  // The tests check exact counts of warnings and errors, so each has to start from an empty log.
  void SetUp() override { Log::clear(); }
  QuietLog quiet_;
};

TEST_F(SdlMixerBackendTest, DummyDriverPlaysStopsAndMutes) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SdlMixerBackend::open();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->driverName(), "dummy");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // audio never brings up video

  const ClipId clip = audio->createClip("beep", beep());
  ASSERT_NE(clip, kNoAudioId);
  EXPECT_NEAR(audio->clipLength(clip), 0.5, 1e-9);
  const SourceId a = audio->createSource();
  const SourceId b = audio->createSource();
  audio->setClip(a, clip);
  audio->setClip(b, clip);
  audio->setLoop(a, true);
  audio->play(a);
  audio->setPitch(b, 1.5f);  // plays a resampled copy
  audio->play(b);
  EXPECT_TRUE(audio->isPlaying(a));
  EXPECT_TRUE(audio->isPlaying(b));
  // The list has one name per audible source, so two sources sharing a clip give it twice.
  EXPECT_EQ(audio->audibleClipNames(), (Strings{"beep", "beep"}));
  audio->play(a);  // restart while playing
  EXPECT_TRUE(audio->isPlaying(a));

  audio->setVolume(b, 0.0f);
  EXPECT_EQ(audio->audibleClipNames(), (Strings{"beep"}));
  // A volume of -1 asks SDL_mixer for the channel's volume without changing it. The scale ends at
  // 128, so a source volume of 0.5 reads back as 64.
  EXPECT_EQ(Mix_Volume(1, -1), 0);
  audio->setVolume(b, 0.5f);
  EXPECT_EQ(Mix_Volume(1, -1), 64);
  audio->setMuted(true);
  EXPECT_TRUE(audio->audibleClipNames().empty());
  // Muting acts on the mixer's channels and leaves the source's own volume alone. That is how
  // source b comes back at 64 after unmuting without being set again.
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  EXPECT_EQ(audio->volume(b), 0.5f);
  audio->setMuted(false);
  EXPECT_EQ(Mix_Volume(1, -1), 64);

  audio->stop(a);
  EXPECT_FALSE(audio->isPlaying(a));
  audio->setClip(b, kNoAudioId);  // a new clip stops the old one
  EXPECT_FALSE(audio->isPlaying(b));
  audio->play(b);  // no clip: nothing
  EXPECT_FALSE(audio->isPlaying(b));
}

// What the mixer plays for `channel`: one sample per channel per frame.
std::vector<std::int16_t> chunkSamples(int channel) {
  // Copies the samples out of the chunk last given to the channel, or returns nothing if there was
  // none. The chunk's length is in bytes, so it is divided by the sample size. No waiting is
  // needed, since this does not depend on how far the mixer has got.
  const Mix_Chunk* chunk = Mix_GetChunk(channel);
  if (!chunk) return {};
  const auto* s = reinterpret_cast<const std::int16_t*>(chunk->abuf);
  return {s, s + chunk->alen / sizeof(std::int16_t)};
}

TEST_F(SdlMixerBackendTest, ADeferredClipRendersOnItsFirstPlayOnly) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SdlMixerBackend::open();
  ASSERT_NE(audio, nullptr);
  const Pcm samples = beep(0.25);
  int renders = 0;
  // Frame count and rate are passed up front, which is how the length is known while the render
  // count is still 0.
  const ClipId clip = audio->createDeferredClip("beep", samples.frames(), samples.sampleRate, [&] {
    ++renders;
    return samples;
  });
  ASSERT_NE(clip, kNoAudioId);
  EXPECT_NEAR(audio->clipLength(clip), 0.25, 1e-9) << "known before anything renders";
  EXPECT_EQ(audio->clipName(clip), "beep");
  const SourceId a = audio->createSource();
  const SourceId b = audio->createSource();
  audio->setClip(a, clip);
  audio->setClip(b, clip);
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(audio->loadedClips(), 0u);

  audio->play(a);
  EXPECT_TRUE(audio->isPlaying(a));
  audio->play(b);
  audio->play(a);
  // Three plays on two sources have happened by now, one of them a restart, and all use the same
  // rendered copy.
  EXPECT_EQ(renders, 1) << "rendered once, then shared";
  EXPECT_EQ(audio->loadedClips(), 1u);
  // The device is 16-bit mono: the clip's samples, exactly.
  EXPECT_TRUE(chunkSamples(0) == samples.samples);

  audio->setPitch(b, 2.0f);  // a pitched copy is made from the samples rendered again
  audio->play(b);
  EXPECT_EQ(renders, 2);
  // At pitch 2 the copy has half the frames. The expected size comes from the same resampling
  // function, so the two roundings agree.
  EXPECT_EQ(chunkSamples(1).size(), resamplePcm(samples, 2.0f).frames());
  EXPECT_TRUE(audio->isPlaying(b));
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 0u);
}

// A mono clip goes to the mixer in the device's channel count, each frame exactly on
// every channel, whether the device was opened mono (the default) or stereo.
TEST_F(SdlMixerBackendTest, AClipIsCopiedToEachOfTheDevicesChannels) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const Pcm samples = beep(0.25);
  for (int channels : {1, 2}) {
    SCOPED_TRACE(std::to_string(channels) + " channels");
    SdlMixerBackend::Options options;
    options.channels = channels;
    // The backend lives inside the loop body, so the mono one is closed before the stereo one
    // opens.
    auto audio = SdlMixerBackend::open(options);
    ASSERT_NE(audio, nullptr);
    int rate = 0, opened = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &opened), 0);
    // The sample layout checked below depends on the channel count, so the device must really have
    // opened with the one asked for.
    ASSERT_EQ(opened, channels);
    const SourceId s = audio->createSource();
    audio->setClip(s, audio->createClip("beep", samples));
    audio->play(s);
    const std::vector<std::int16_t> played = chunkSamples(0);
    const auto n = static_cast<std::size_t>(channels);
    ASSERT_EQ(played.size(), n * samples.frames());
    for (std::size_t f = 0; f < samples.frames(); ++f) {
      // Samples are interleaved: in stereo, the second channel of frame 3 is at 3 * 2 + 1 = 7, and
      // must equal mono sample 3.
      for (std::size_t c = 0; c < n; ++c) ASSERT_EQ(played[f * n + c], samples.samples[f]) << f;
    }
  }
}

// Keeps what the mixer hands to the device (16-bit mono), from the audio thread.
class MixRecorder {
 public:
  MixRecorder() { Mix_SetPostMix(&MixRecorder::onMix, this); }
  ~MixRecorder() { Mix_SetPostMix(nullptr, nullptr); }
  // Waits (on the device's own clock, bounded) for `frames` after the first sound.
  std::vector<std::int16_t> heard(std::size_t frames) {
    // The lock is held until the result is copied, because the audio thread may grow the vector
    // and move its storage. After a timeout the result can be shorter than asked, so callers check
    // its size.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return afterSound() >= frames; });
    const auto first =
        std::find_if(samples_.begin(), samples_.end(), [](auto v) { return v != 0; });
    const std::size_t n = std::min<std::size_t>(frames, samples_.end() - first);
    return {first, first + static_cast<std::ptrdiff_t>(n)};
  }

 private:
  // Call with the mutex held. Counts from the first non-zero sample on, zeros after it included:
  // 0, 0, 5, 0, 7 gives 3. With nothing but silence so far it gives 0.
  std::size_t afterSound() const {
    const auto first =
        std::find_if(samples_.begin(), samples_.end(), [](auto v) { return v != 0; });
    return static_cast<std::size_t>(samples_.end() - first);
  }
  static void onMix(void* self, Uint8* stream, int len) {
    auto* r = static_cast<MixRecorder*>(self);
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    {
      std::lock_guard lock(r->mutex_);
      r->samples_.insert(r->samples_.end(), s, s + len / 2);
    }
    r->changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::int16_t> samples_;
};

// A streamed loop is heard as its whole render, sample for sample, without the whole
// render ever being made; played without looping it is rendered whole instead.
TEST_F(SdlMixerBackendTest, AStreamedLoopPlaysItsWholeRenderWithoutHoldingIt) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SdlMixerBackend::open();
  ASSERT_NE(audio, nullptr);
  const nlohmann::json json = {{"seed", 3},
                               {"normalize", 0.9},
                               {"sequence",
                                {{"tempo", 240},
                                 {"bars", 1},
                                 {"drums", {{{"kind", "kick"}, {"pattern", "x...x...x...x..."}}}},
                                 {"voices",
                                  {{{"wave", "saw"},
                                    {"envelope", {{"release", 0.6}}},
                                    {"pattern", "A2 - . . . . . . . . . . . . . C3"}}}}}}};
  AssetResult<SoundRecipe> recipe = parseRecipe(json);
  ASSERT_TRUE(recipe.ok());
  const Pcm whole = renderRecipe(recipe.value());
  // A few mixing passes: the stream's own test covers the loop's seams.
  const std::size_t kHeardFrames = 4096;
  // The two counters tell which way the clip was played: opens goes up for a stream, renders for a
  // whole copy.
  int renders = 0, opens = 0;
  const ClipId clip = audio->createStreamedClip(
      "loop", whole.frames(), whole.sampleRate,
      [&]() -> std::unique_ptr<PcmStream> {
        ++opens;
        return std::make_unique<MusicStream>(recipe.value());
      },
      [&] {
        ++renders;
        return whole;
      });
  ASSERT_NE(clip, kNoAudioId);
  EXPECT_NEAR(audio->clipLength(clip), whole.seconds(), 1e-9);
  const SourceId s = audio->createSource();
  audio->setClip(s, clip);
  audio->setLoop(s, true);
  audio->prepareClip(clip);
  EXPECT_EQ(opens, 1) << "prepared ahead";

  std::vector<std::int16_t> heard;
  {
    // The recorder is in place before the play, so the first audible sample cannot slip past it.
    MixRecorder recorder;
    audio->play(s);
    EXPECT_TRUE(audio->isPlaying(s));
    EXPECT_EQ(opens, 1) << "the prepared stream plays first";
    heard = recorder.heard(kHeardFrames);
  }
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(audio->loadedClips(), 0u) << "no whole copy in memory";
  const auto first =
      std::find_if(whole.samples.begin(), whole.samples.end(), [](auto v) { return v != 0; });
  // The recorder drops the silence before the first sound, so the render's own leading zeros are
  // skipped as well. If the render starts with 3 zeros, the first sample heard is compared with
  // sample 3, and the index wraps at the loop's end.
  const auto skipped = static_cast<std::size_t>(first - whole.samples.begin());
  ASSERT_EQ(heard.size(), kHeardFrames);
  for (std::size_t i = 0; i < heard.size(); ++i)
    ASSERT_EQ(heard[i], whole.samples[(skipped + i) % whole.frames()]) << "frame " << i;

  audio->stop(s);
  EXPECT_FALSE(audio->isPlaying(s));
  audio->play(s);  // a new play opens a new stream from the start
  EXPECT_EQ(opens, 2);
  EXPECT_TRUE(audio->isPlaying(s));

  // The same clip without looping takes the other path: one whole render, which then stays loaded.
  audio->setLoop(s, false);
  audio->play(s);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(audio->loadedClips(), 1u);
  EXPECT_TRUE(chunkSamples(0) == whole.samples);
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 0u);
}

TEST_F(SdlMixerBackendTest, ADeferredClipThatRendersNothingStaysSilent) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SdlMixerBackend::open();
  ASSERT_NE(audio, nullptr);
  // A deferred clip without a render function is refused when it is created, not when it is
  // played.
  EXPECT_EQ(audio->createDeferredClip("none", 100, 44100, nullptr), kNoAudioId);
  // A render that comes back short is played as it is, with a warning.
  const ClipId clip = audio->createDeferredClip("short", 44100, 44100, [] { return beep(0.1); });
  const SourceId s = audio->createSource();
  audio->setClip(s, clip);
  audio->play(s);
  EXPECT_TRUE(audio->isPlaying(s));
  // One warning for the refused clip and one for the short render, which gave 0.1 s where 44100
  // frames at 44100 Hz, a full second, were announced.
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 2u);
}

TEST_F(SdlMixerBackendTest, FallsBackToTheDummyDriverWhenTheDeviceDoesNotOpen) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  auto audio = SdlMixerBackend::open();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->driverName(), "dummy");
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u);
  // Only one mixer at a time: a second open is refused, the first keeps working.
  EXPECT_EQ(SdlMixerBackend::open(), nullptr);
  EXPECT_EQ(Log::countAt(LogLevel::Error), 1u);
  // The working backend has to be closed here, or the open below would be refused like the one
  // above.
  audio.reset();
  // The fallback was for that open only: the next one asks for the driver afresh.
  ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  EXPECT_NE(SdlMixerBackend::open(), nullptr);
}

// The expected values follow from output frame i reading the input at i * pitch, blending
// neighbours in between. At pitch 0.5, frame 3 reads position 1.5 and gives 150, while the last
// frame reads 7.5, past the final sample, and holds 700. The sample rate stays the same; only the
// number of frames changes.
TEST(Resample, PitchChangesLengthAndKeepsTheShape) {
  Pcm ramp;
  ramp.sampleRate = 8000;
  for (int i = 0; i < 8; ++i) ramp.samples.push_back(static_cast<std::int16_t>(i * 100));
  const struct {
    float pitch;
    std::vector<std::int16_t> expected;
  } cases[] = {
      {2.0f, {0, 200, 400, 600}},
      {0.5f, {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 700}},
      {1.0f, {0, 100, 200, 300, 400, 500, 600, 700}},
  };
  for (const auto& c : cases) {
    const Pcm out = resamplePcm(ramp, c.pitch);
    EXPECT_EQ(out.sampleRate, 8000);
    EXPECT_EQ(out.samples, c.expected) << c.pitch;
  }
  Pcm stereo;
  stereo.channels = 2;
  stereo.samples = {0, 1000, 100, 900, 200, 800, 300, 700};
  // Whole frames are stepped over, not single samples: pitch 2 keeps the pairs of frames 0 and 2,
  // so the channels never mix.
  EXPECT_EQ(resamplePcm(stereo, 2.0f).samples, (std::vector<std::int16_t>{0, 1000, 200, 800}));
  EXPECT_TRUE(resamplePcm(Pcm{}, 1.5f).samples.empty());
}

// A file that cannot be opened gives an empty result, not an error.
std::vector<char> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts bytes, not samples: a 16-bit sample of 256 has one zero byte and adds 1, while silence
// adds nothing.
std::size_t nonZeroBytes(const std::vector<char>& bytes) {
  return static_cast<std::size_t>(
      std::count_if(bytes.begin(), bytes.end(), [](char c) { return c != 0; }));
}

// The disk driver writes the mixed samples to a file: proof that sound came out.
class DiskOutputTest : public SdlMixerBackendTest {
 protected:
  void SetUp() override {
    SdlMixerBackendTest::SetUp();
    // The process id in the name keeps test processes running side by side from writing to the
    // same file.
    file = std::filesystem::temp_directory_path() /
           ("quietus_audio_disk_" + std::to_string(::getpid()) + ".raw");
    std::filesystem::remove(file);
    // Both variables are set before the open, because SDL reads them while opening the device.
    driver.emplace("SDL_AUDIODRIVER", "disk");
    output.emplace("SDL_DISKAUDIOFILE", file.string());
    audio = SdlMixerBackend::open();
    if (!audio || audio->driverName() != "disk") {
      // Skipping here leaves out the test body, but TearDown still runs, possibly with no backend
      // at all.
      GTEST_SKIP() << "SDL's disk audio driver did not open here";
    }
    source = audio->createSource();
    audio->setClip(source, audio->createClip("beep", beep()));
  }
  void TearDown() override {
    // The device is closed before its file is removed. A test may have closed it already, in which
    // case this does nothing.
    audio.reset();
    std::filesystem::remove(file);
    SdlMixerBackendTest::TearDown();
  }

  std::filesystem::path file;
  std::optional<ScopedEnv> driver, output;
  std::unique_ptr<SdlMixerBackend> audio;
  SourceId source = kNoAudioId;
};

TEST_F(DiskOutputTest, APlayedClipReachesTheOutputFile) {
  {
    // The inner block ends the watch while the device is still open, before the reset that closes
    // it.
    MixWatch watch;
    audio->play(source);
    ASSERT_TRUE(watch.waitFor([](int, int peak) { return peak > 0; }))
        << "the mixer never produced a sample";
  }
  audio.reset();  // closing the device flushes the file
  const std::vector<char> bytes = readFile(file);
  // More than 1000 non-zero bytes means at least 501 non-zero samples, so a stray click would not
  // pass.
  EXPECT_GT(nonZeroBytes(bytes), 1000u) << bytes.size() << " bytes written";
}

TEST_F(DiskOutputTest, MutedOutputStaysSilent) {
  audio->setMuted(true);
  {
    MixWatch watch;
    audio->play(source);
    const int after = watch.buffers();
    // Counting starts after the play, so the 8 further buffers were mixed while the clip was
    // playing.
    ASSERT_TRUE(watch.waitFor([&](int buffers, int) { return buffers >= after + 8; }));
    EXPECT_TRUE(audio->isPlaying(source));
  }
  audio.reset();
  const std::vector<char> bytes = readFile(file);
  // An empty file would also have no non-zero bytes, so the silence only counts if something was
  // written.
  EXPECT_GT(bytes.size(), 0u);
  EXPECT_EQ(nonZeroBytes(bytes), 0u);
}

}  // namespace
}  // namespace eng
