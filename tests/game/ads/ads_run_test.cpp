// The ad facade in the real game through the headless runner and the simulated host.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// Lines of `log` that contain `part`, in order.
std::vector<std::string> logLines(const nlohmann::json& dump, const std::string& part) {
  std::vector<std::string> out;
  for (const auto& l : dump["log"]) {
    const std::string s = l.get<std::string>();
    // The match is made on the whole line, but the first two characters are cut from what is
    // returned, so expected strings begin at the message itself. A matching line shorter than two
    // characters would make substr throw.
    if (s.find(part) != std::string::npos) out.push_back(s.substr(2));
  }
  return out;
}

// A request that was never made has no entry in the dump's counts, so a missing name reads as 0
// and tests can assert that something was not asked.
int requestCount(const nlohmann::json& dump, const char* name) {
  return dump["ads"]["requests"].value(name, 0);
}

// The log ring is the process's; each run here reads only its own lines.
ScriptResult run(const std::string& lines) {
  eng::Log::clear();
  TempDir data;
  return runScript(lines, testOptions(data.path()));
}

// Closing the first video early gives request 1 the failure result, and watching the second to its
// end gives request 2 the success. The three dumps catch the queue at 2, 1 and 0. The last wait
// leaves five seconds after the queue empties, in which a doubled action would still show up as an
// extra log line.
TEST(AdsRunTest, TwoTapsQueueTwoVideosAndEachResultPaysItsOwnRequest) {
  auto r = run(std::string(kMenu) + R"(
{"call": "SDK.PlayRewardTest"}
{"call": "SDK.PlayRewardTest"}
{"wait": 0.5}
{"dump": true}
{"click": "AdClose"}
{"wait": 0.1}
{"dump": true}
{"click": "AdWatch"}
{"until": {"ads": {"queue": 0}}, "timeout": 5}
{"wait": 5}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The dumps are indexed below, so a wrong number of them has to end the test here.
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["ads"]["queue"], 2);
  EXPECT_EQ(r.dumps[0]["ads"]["video"], true);
  // Both videos are asked for at once: the second request does not wait for the first result
  // before it goes to the host.
  EXPECT_EQ(requestCount(r.dumps[0], "video.show"), 2);
  EXPECT_TRUE(logLines(r.dumps[0], "PlayRewardTest").empty()) << "paid before any video ended";
  EXPECT_EQ(r.dumps[1]["ads"]["queue"], 1);
  EXPECT_EQ(logLines(r.dumps[1], "PlayRewardTest"),
            std::vector<std::string>{"PlayRewardTest 1: 失败"});
  EXPECT_EQ(r.dumps[2]["ads"]["video"], false);
  EXPECT_EQ(logLines(r.dumps[2], "PlayRewardTest"),
            (std::vector<std::string>{"PlayRewardTest 1: 失败", "PlayRewardTest 2: 成功"}))
      << "each request ran exactly one action, in request order";
}

// The host line stands before the menu script, so "1" is in force when the first video starts. The
// change to "0" after 0.1 s must not touch that video, which gives success for request 1 and
// failure for request 2.
TEST(AdsRunTest, ScriptedResultsPayInRequestOrder) {
  // The host decides each video as it comes up: the first is being watched when the
  // result changes, the second is closed once the first has ended.
  auto r = run(std::string(R"({"host": {"video_result": "1"}})") + "\n" + kMenu + R"(
{"call": "SDK.PlayRewardTest"}
{"wait": 0.1}
{"host": {"video_result": "0"}}
{"call": "SDK.PlayRewardTest"}
{"wait": 1}
{"dump": true}
{"until": {"ads": {"queue": 0}}, "timeout": 10}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // About 1.1 s after the first request both are still queued, so the "0" meant for the second
  // video has neither overtaken the first nor been spent on it.
  EXPECT_EQ(r.dumps[0]["ads"]["queue"], 2) << "the second result came before the first";
  EXPECT_EQ(logLines(r.last(), "PlayRewardTest"),
            (std::vector<std::string>{"PlayRewardTest 1: 成功", "PlayRewardTest 2: 失败"}));
}

// A refused request is dropped, not postponed. Making a video available later pays only the
// request made after that.
TEST(AdsRunTest, NoVideoReadyShowsThePopupAndTheRequestNeverRuns) {
  auto r = run(std::string(R"({"host": {"video_ready": false}})") + "\n" + kMenu + R"(
{"call": "SDK.PlayRewardTest"}
{"dump": true}
{"click": "PopupOk"}
{"host": {"video_ready": true, "video_result": "1"}}
{"call": "SDK.PlayRewardTest"}
{"wait": 4}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["popup"], "请检查网络，暂未广告资源");
  EXPECT_EQ(r.dumps[0]["ads"]["queue"], 0);
  EXPECT_EQ(requestCount(r.dumps[0], "video.show"), 0);
  EXPECT_EQ(r.dumps[1]["popup"], nullptr);
  // The number in the line counts calls, not videos: the refused call used up 1, so the only line
  // is the one for 2.
  EXPECT_EQ(logLines(r.dumps[1], "PlayRewardTest"),
            std::vector<std::string>{"PlayRewardTest 2: 成功"});
}

TEST(AdsRunTest, DebugChannelLogsEveryRequestAndAsksTheHostNothing) {
  auto r = run(std::string(R"({"host": {"channel": "1000"}})") + "\n" + kMenu + R"(
{"dump": true}
{"call": "SDK.PlayRewardTest"}
{"call": "SDK.ShowBanner"}
{"call": "SDK.Inters"}
{"call": "SDK.OpenMoreGame"}
{"call": "SDK.OpenProtocol"}
{"call": "SDK.ShowNativeAd"}
{"call": "SDK.ToastTest"}
{"wait": 1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The first dump is taken before any scripted call, so it holds just what start-up did on the
  // debug channel.
  const nlohmann::json& start = r.dumps[0];
  EXPECT_EQ(start["ads"]["debug"], true);
  EXPECT_EQ(start["ads"]["channel"], "1000");
  EXPECT_EQ(start["ads"]["contact"], true);
  EXPECT_EQ(start["ads"]["openGame"], false);
  // The colon in this line is the full-width character, while the request labels below use the
  // ASCII one. The comparison is exact, so the two must not be swapped.
  EXPECT_EQ(logLines(start, "DeBug Mode"), std::vector<std::string>{"tolvar-----DeBug Mode：1000"});
  EXPECT_EQ(logLines(start, "SDK Start"), std::vector<std::string>{"SDK Start-----tolvar"});
  const nlohmann::json& d = r.dumps[1];
  // Debug request lines start with 73 dashes and a ">". Searching for the dashes together with the
  // label keeps other lines that mention the same word out of the count.
  const std::string dash(73, '-');
  // Two banner lines: the first menu's own request, held until the facade's first frame,
  // and the scripted one.
  const std::pair<const char*, std::size_t> lines[] = {{"Vides", 1},
                                                       {"Banner:0", 2},
                                                       {"Inters", 1},
                                                       {"OpenMoreGame:更多游戏", 1},
                                                       {"OpenProtocol:隐私协议", 1}};
  for (const auto& [label, count] : lines) {
    EXPECT_EQ(logLines(d, dash + ">" + label).size(), count) << label;
  }
  EXPECT_EQ(logLines(d, "PlayRewardTest"), std::vector<std::string>{"PlayRewardTest 1: 成功"});
  EXPECT_EQ(d["ads"]["banner"], true) << "the debug stand-in shows";
  EXPECT_EQ(d["ads"]["tips"], "测试提示");
  EXPECT_EQ(d["toasts"], nlohmann::json::array()) << "no host toast in debug mode";
  // The whole map is compared, so a request under any other name fails the test too, not only the
  // ones the script provokes.
  EXPECT_EQ(d["ads"]["requests"], (nlohmann::json{{"init", 1}})) << "a request reached the host";
}

// The first dump follows the call with no wait between them: the tip panel is already up and the
// request is counted, but the host's toast is not visible yet. It appears within the next 0.02 s.
// By the last dump 1.62 s have passed, enough for the tip panel to go but not the toast.
TEST(AdsRunTest, TheToastCrossesToTheMainThreadBeforeItShows) {
  auto r = run(std::string(kMenu) + R"(
{"call": "SDK.ToastTest"}
{"dump": true}
{"wait": 0.02}
{"dump": true}
{"wait": 1.6}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["ads"]["tips"], "测试提示");
  EXPECT_EQ(r.dumps[0]["toasts"], nlohmann::json::array()) << "shown inside the request";
  EXPECT_EQ(requestCount(r.dumps[0], "toast"), 1);
  EXPECT_EQ(r.dumps[1]["toasts"], nlohmann::json::array({"测试提示"}));
  EXPECT_EQ(r.dumps[2]["ads"]["tips"], nullptr) << "the tip panel hides after 1.5 s";
  EXPECT_EQ(r.dumps[2]["toasts"], nlohmann::json::array({"测试提示"}))
      << "the host's toast is a long one";
}

// None of these channels is the debug one, so each logs in exactly once. Codes that are not
// numbers, the empty one included, keep their text and end up with contact on and the game link
// off.
TEST(AdsRunTest, ChannelFlagsAndLoginAtStartUp) {
  struct Case {
    std::string channel;
    bool contact, openGame;
    int logins;
  };
  const Case cases[] = {{"1005", false, false, 1},
                        {"1007", true, true, 1},
                        {"1012", false, false, 1},
                        {"abc", true, false, 1},
                        {"", true, false, 1}};
  for (const Case& c : cases) {
    // The channel is pasted into the JSON line without escaping, so a new case must not contain
    // quotes or backslashes. The line comes before the menu script so that the code is set before
    // the game starts.
    auto r = run("{\"host\": {\"channel\": \"" + c.channel + "\"}}\n" + kMenu +
                 "\n{\"wait\": 0.1}\n{\"dump\": true}\n");
    ASSERT_EQ(r.exitCode, 0) << c.channel << r.err;
    const nlohmann::json& ads = r.last()["ads"];
    EXPECT_EQ(ads["channel"], c.channel);
    EXPECT_EQ(ads["debug"], false) << c.channel;
    EXPECT_EQ(ads["contact"], c.contact) << c.channel;
    EXPECT_EQ(ads["openGame"], c.openGame) << c.channel;
    EXPECT_EQ(requestCount(r.last(), "login"), c.logins) << c.channel;
  }
}

// This test calls runScript directly because the channel has to come from the options or their
// default, not from a host line. The log is not cleared here, so log lines should not be checked
// without adding that.
TEST(AdsRunTest, TheDefaultChannelIsAReleaseChannelAndTheOptionSetsIt) {
  TempDir data;
  auto plain = runScript(std::string(kMenu) + "\n{\"dump\": true}\n", testOptions(data.path()));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.last()["ads"]["channel"], "1007");
  EXPECT_EQ(plain.last()["ads"]["debug"], false);
  AppOptions o = testOptions(data.path());
  o.channel = "1000";
  auto debug = runScript(std::string(kMenu) + "\n{\"dump\": true}\n", o);
  ASSERT_EQ(debug.exitCode, 0) << debug.err;
  EXPECT_EQ(debug.last()["ads"]["debug"], true);
}

// The interstitial comes 0.8 s after its call, so the dump at 0.7 s still counts 0 and the one at
// about 0.95 s counts 1. The back key is sent between those dumps and must have produced one exit
// request by the second.
TEST(AdsRunTest, InterstitialBannerAndBackKeyReachTheHost) {
  auto r = run(std::string(kMenu) + R"(
{"call": "SDK.Inters"}
{"wait": 0.7}
{"dump": true}
{"wait": 0.2}
{"call": "SDK.ShowBanner"}
{"key": "back"}
{"wait": 0.05}
{"dump": true}
{"call": "SDK.HideBanner"}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["ads"]["interstitials"], 0);
  EXPECT_EQ(r.dumps[1]["ads"]["interstitials"], 1);
  EXPECT_EQ(r.dumps[1]["ads"]["banner"], true);
  EXPECT_EQ(requestCount(r.dumps[1], "exit"), 1);
  EXPECT_EQ(r.dumps[2]["ads"]["banner"], false);
}

// Each line breaks one rule: an empty or non-object body, a wrong value type, a result code
// outside the accepted ones, an unknown key, or a second command on the same line.
TEST(AdsRunTest, MalformedHostLinesStopTheRunBeforeAnythingRuns) {
  const char* lines[] = {
      R"({"host": {}})",
      R"({"host": true})",
      R"({"host": {"video_ready": "yes"}})",
      R"({"host": {"video_result": "2"}})",
      R"({"host": {"video_result": 1}})",
      R"({"host": {"channel": 1007}})",
      R"({"host": {"volume": 1}})",
      R"({"host": {"video_ready": true}, "wait": 1})",
  };
  for (const char* line : lines) {
    auto r = run(std::string(kMenu) + "\n" + line + "\n{\"dump\": true}\n");
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << line << ": " << r.err;
    EXPECT_TRUE(r.dumps.empty()) << line;
  }
}

}  // namespace
