#include "engine/audio/silent_backend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "support/quiet_log.h"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

Pcm silence(double seconds, int rate = 1000 * 8) {
  Pcm p;
  p.sampleRate = rate;
  p.samples.assign(static_cast<std::size_t>(seconds * rate), 0);
  return p;
}

// One backend with a half-second clip "blip" and a two-second clip "theme", each
// on its own source.
class SilentBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    blip = audio.createClip("blip", silence(0.5));
    theme = audio.createClip("theme", silence(2.0));
    fx = audio.createSource();
    music = audio.createSource();
    audio.setClip(fx, blip);
    audio.setClip(music, theme);
  }

  // Frame-by-frame game time, as the loop delivers it.
  void frames(int count) {
    for (int i = 0; i < count; ++i) audio.advance(1.0 / 60.0);
  }

  QuietLog quiet_;
  SilentBackend audio;
  ClipId blip = 0, theme = 0;
  SourceId fx = 0, music = 0;
};

TEST_F(SilentBackendTest, ClipsKnowTheirLengthAndName) {
  EXPECT_DOUBLE_EQ(audio.clipLength(blip), 0.5);
  EXPECT_EQ(audio.clipName(theme), "theme");
  EXPECT_EQ(audio.clipLength(99), 0.0);
  EXPECT_EQ(audio.clipName(kNoAudioId), "");
  Pcm p = silence(0.25);
  const ClipId fromWav = audio.createClipFromWav("wav", encodeWav(p));
  EXPECT_DOUBLE_EQ(audio.clipLength(fromWav), 0.25);
  EXPECT_EQ(audio.createClipFromWav("junk", std::vector<std::uint8_t>{1, 2, 3}), kNoAudioId);
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u);
  // A clip made from its length alone lasts exactly as long as the same frames would.
  EXPECT_FALSE(audio.needsSamples());
  const Pcm odd = silence(0.3);
  const ClipId measured = audio.createClipOfLength("measured", odd.frames(), odd.sampleRate);
  EXPECT_EQ(audio.clipLength(measured), audio.clipLength(audio.createClip("rendered", odd)));
  EXPECT_EQ(audio.clipName(measured), "measured");
  // A deferred clip is never rendered here: the length is all this output keeps.
  int renders = 0;
  const ClipId deferred = audio.createDeferredClip("deferred", odd.frames(), odd.sampleRate, [&] {
    ++renders;
    return odd;
  });
  const SourceId s = audio.createSource();
  audio.setClip(s, deferred);
  audio.play(s);
  EXPECT_EQ(audio.clipLength(deferred), audio.clipLength(measured));
  EXPECT_EQ(renders, 0);
}

TEST_F(SilentBackendTest, NewSourceDefaults) {
  const SourceId s = audio.createSource();
  EXPECT_FALSE(audio.isPlaying(s));
  EXPECT_EQ(audio.volume(s), 1.0f);
  EXPECT_EQ(audio.pitch(s), 1.0f);
  EXPECT_FALSE(audio.loop(s));
  audio.play(s);  // no clip: nothing plays, but the call is recorded
  EXPECT_FALSE(audio.isPlaying(s));
  EXPECT_EQ(audio.events().back(), (AudioEvent{AudioEvent::Kind::Play, s, "", 0.0}));
}

TEST_F(SilentBackendTest, ANonLoopingClipEndsAfterItsLength) {
  audio.play(fx);
  frames(29);  // 0.483 s
  EXPECT_TRUE(audio.isPlaying(fx));
  EXPECT_NEAR(audio.position(fx), 29.0 / 60.0, 1e-9);
  frames(1);  // exactly 0.5 s, summed from frame steps
  EXPECT_FALSE(audio.isPlaying(fx));
  EXPECT_EQ(audio.position(fx), 0.0);
}

TEST_F(SilentBackendTest, PitchScalesHowLongAClipPlays) {
  const struct {
    float pitch;
    int framesPlaying;                               // frames still playing; one more frame ends it
  } cases[] = {{2.0f, 14}, {0.5f, 59}, {10.0f, 7}};  // 10 is clamped to 4: 0.125 s
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    audio.setPitch(fx, c.pitch);
    audio.play(fx);
    frames(c.framesPlaying);
    EXPECT_TRUE(audio.isPlaying(fx));
    frames(1);
    EXPECT_FALSE(audio.isPlaying(fx));
  }
  EXPECT_EQ(audio.pitch(fx), 4.0f);
}

TEST_F(SilentBackendTest, PlayRestartsASourceAlreadyPlaying) {
  audio.play(fx);
  frames(20);
  audio.play(fx);  // back to the start: another full half second
  EXPECT_EQ(audio.position(fx), 0.0);
  frames(29);
  EXPECT_TRUE(audio.isPlaying(fx));
  frames(1);
  EXPECT_FALSE(audio.isPlaying(fx));
}

TEST_F(SilentBackendTest, ALoopingClipPlaysUntilStopped) {
  audio.setLoop(music, true);
  audio.play(music);
  frames(60 * 7 + 30);  // three and a half passes of the theme
  EXPECT_TRUE(audio.isPlaying(music));
  EXPECT_NEAR(audio.position(music), 1.5, 1e-6);
  audio.stop(music);
  EXPECT_FALSE(audio.isPlaying(music));
  // Turning the loop off mid-pass lets the current pass finish.
  audio.play(music);
  frames(150);  // 2.5 s: into the second pass
  audio.setLoop(music, false);
  frames(89);
  EXPECT_TRUE(audio.isPlaying(music));
  frames(1);
  EXPECT_FALSE(audio.isPlaying(music));
}

TEST_F(SilentBackendTest, EventsRecordEveryPlayAndStopWithClipAndTime) {
  audio.play(music);
  frames(30);
  audio.play(fx);
  audio.stop(music);
  audio.stop(music);  // stopping a stopped source is still a call
  using K = AudioEvent::Kind;
  const std::vector<AudioEvent> expected = {
      {K::Play, music, "theme", 0.0},
      {K::Play, fx, "blip", audio.time()},
      {K::Stop, music, "theme", audio.time()},
      {K::Stop, music, "theme", audio.time()},
  };
  EXPECT_EQ(audio.events(), expected);
  EXPECT_NEAR(audio.time(), 0.5, 1e-9);
  audio.clearEvents();
  EXPECT_TRUE(audio.events().empty());
}

TEST_F(SilentBackendTest, EventLogKeepsTheNewestCallsOldestFirst) {
  // Each call one millisecond after the last, so its time says which call it was.
  for (std::size_t i = 0; i < SilentBackend::kMaxEvents + 10; ++i) {
    audio.play(i % 2 == 0 ? fx : music);
    audio.advance(0.001);
  }
  audio.stop(fx);
  const std::vector<AudioEvent> events = audio.events();
  ASSERT_EQ(events.size(), SilentBackend::kMaxEvents);
  EXPECT_EQ(events.back().kind, AudioEvent::Kind::Stop);
  // The first 11 calls were dropped: the oldest kept is call 11, on the music source.
  EXPECT_NEAR(events.front().time, 0.011, 1e-9);
  EXPECT_EQ(events.front().source, music);
  EXPECT_EQ(events.front().clip, "theme");
  for (std::size_t i = 1; i < events.size(); ++i) ASSERT_GE(events[i].time, events[i - 1].time);
  audio.clearEvents();
  audio.play(fx);
  ASSERT_EQ(audio.events().size(), 1u);
  EXPECT_EQ(audio.events().front().clip, "blip");
}

TEST_F(SilentBackendTest, AudibleListLeavesOutSilentAndStoppedSources) {
  audio.setLoop(music, true);
  audio.play(music);
  audio.play(fx);
  EXPECT_EQ(audio.audibleClipNames(), (Strings{"blip", "theme"}));  // source order
  audio.setVolume(fx, 0.0f);
  EXPECT_EQ(audio.audibleClipNames(), (Strings{"theme"}));
  EXPECT_TRUE(audio.isPlaying(fx));  // volume 0 still plays
  audio.setVolume(fx, 0.3f);
  audio.setMuted(true);
  EXPECT_EQ(audio.audibleClipNames(), Strings{});
  EXPECT_TRUE(audio.isPlaying(music));   // muting stops nothing
  EXPECT_EQ(audio.volume(music), 1.0f);  // nor changes volumes
  audio.setMuted(false);
  frames(31);  // the blip ran out
  EXPECT_EQ(audio.audibleClipNames(), (Strings{"theme"}));
}

TEST_F(SilentBackendTest, VolumeIsClamped) {
  const struct {
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {std::nanf(""), 0.0f}};
  for (const auto& c : cases) {
    audio.setVolume(fx, c.in);
    EXPECT_EQ(audio.volume(fx), c.out) << c.in;
  }
}

TEST_F(SilentBackendTest, SetClipStopsAndSwaps) {
  audio.play(fx);
  audio.setClip(fx, theme);
  EXPECT_FALSE(audio.isPlaying(fx));
  audio.play(fx);
  frames(60);
  EXPECT_TRUE(audio.isPlaying(fx));  // the two-second theme now
  audio.setClip(fx, 42);             // unknown: refused, source unchanged
  EXPECT_TRUE(audio.isPlaying(fx));
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u);
}

TEST_F(SilentBackendTest, AnEmptyClipIsOverAtOnceUnlessItLoops) {
  const ClipId empty = audio.createClip("empty", Pcm{});
  audio.setClip(fx, empty);
  audio.play(fx);
  EXPECT_FALSE(audio.isPlaying(fx));
  audio.setLoop(fx, true);
  audio.play(fx);
  frames(5);
  EXPECT_TRUE(audio.isPlaying(fx));
}

TEST_F(SilentBackendTest, UnknownSourcesAreLoggedAndIgnored) {
  audio.play(77);
  audio.stop(0);
  audio.setVolume(77, 0.5f);
  EXPECT_FALSE(audio.isPlaying(77));
  EXPECT_EQ(audio.volume(77), 0.0f);
  EXPECT_TRUE(audio.events().empty());
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 3u);
}

TEST_F(SilentBackendTest, NegativeOrZeroTimeChangesNothing) {
  audio.play(fx);
  audio.advance(-5.0);
  audio.advance(0.0);
  EXPECT_EQ(audio.time(), 0.0);
  EXPECT_TRUE(audio.isPlaying(fx));
}

}  // namespace
}  // namespace eng
