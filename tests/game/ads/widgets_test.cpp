// The ad widgets and host links of the screens, by channel and screen state, and the
// banner of the first menu.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// Collected into a set, so two dumps compare equal whatever the order of their widgets.
std::set<std::string> widgets(const nlohmann::json& dump) {
  std::set<std::string> out;
  for (const auto& w : dump["widgets"]) out.insert(w.get<std::string>());
  return out;
}

// A name the host never received is missing from the dump and reads as 0.
int requests(const nlohmann::json& dump, const char* name) {
  const auto& r = dump["ads"]["requests"];
  return r.contains(name) ? r[name].get<int>() : 0;
}

// Each run takes four dumps: the menu, the failure screen, play, and the menu again. The last must
// match the first, so a widget lost or left over when screens change is caught.
TEST(WidgetsTest, EachChannelShowsItsHostLinksAndAdsOnTheScreensThatCarryThem) {
  struct Case {
    const char* channel;
    bool contact, moreGames, native;
  };
  const Case cases[] = {
      {"1000", true, false, false}, {"1005", false, false, true},  {"1007", true, true, true},
      {"1008", true, false, false}, {"1012", false, false, false},
  };
  for (const Case& c : cases) {
    TempDir data;
    AppOptions o = testOptions(data.path());
    o.channel = c.channel;
    auto r = runScript(std::string(kMenu) + R"(
{"wait": 0.1}
{"dump": true}
{"call": "UImanager.onFail"}
{"wait": 0.1}
{"dump": true}
{"call": "UImanager.onGame"}
{"wait": 0.1}
{"dump": true}
{"call": "UImanager.onMenu"}
{"wait": 0.1}
{"dump": true}
)",
                       o);
    ASSERT_EQ(r.exitCode, 0) << c.channel << ": " << r.err;
    const auto menu = widgets(r.dumps[0]);
    EXPECT_TRUE(menu.count("Menu/bannerControl")) << c.channel;
    EXPECT_TRUE(menu.count("Menu/openProtocol")) << c.channel;
    EXPECT_EQ(menu.count("Menu/Contanct") == 1, c.contact) << c.channel;
    EXPECT_EQ(menu.count("Menu/openGame") == 1, c.moreGames) << c.channel;
    const auto fail = widgets(r.dumps[1]);
    EXPECT_TRUE(fail.count("FailScreen/bannerControl")) << c.channel;
    EXPECT_FALSE(fail.count("Menu/bannerControl")) << c.channel << ": hidden with its screen";
    EXPECT_EQ(r.dumps[1]["ads"]["native"], c.native) << c.channel;
    EXPECT_TRUE(widgets(r.dumps[2]).empty()) << c.channel << ": play carries no widget";
    EXPECT_EQ(r.dumps[2]["ads"]["native"], false) << c.channel;
    // The std::string makes this a comparison of text; two plain character pointers would be
    // compared by address.
    EXPECT_EQ(r.dumps[2]["ads"]["banner"], c.channel == std::string("1000"))
        << c.channel << ": play hides the banner (the debug stand-in stays)";
    EXPECT_EQ(widgets(r.dumps[3]), menu) << c.channel << ": a second showing is the same";
    if (c.channel != std::string("1000")) {
      EXPECT_EQ(requests(r.dumps[2], "banner.hide"), 1) << c.channel;
      EXPECT_EQ(r.dumps[3]["ads"]["banner"], true) << c.channel;
    }
  }
}

TEST(WidgetsTest, TheFirstMenuAfterLaunchHasItsBanner) {
  TempDir data;
  auto r = runScript(std::string(kMenu) + "\n{\"wait\": 0.1}\n{\"dump\": true}\n",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["ads"]["banner"], true);
  // "message 4:0" is how the host receives banner code "0". A count of 1 shows that the menu's
  // early request was held and sent once, neither lost nor repeated.
  EXPECT_EQ(requests(r.last(), "message 4:0"), 1) << "asked once, before the facade's first frame";
}

// Each wait of 1 s outlasts the 0.8 s interstitial delay. The first interstitial is closed before
// the board is left, and the second visit must bring a new one, so the running count reaches 2.
TEST(WidgetsTest, TheHostLinksOpenTheirPagesAndTheBoardAsksForAnInterstitialEachVisit) {
  TempDir data;
  auto r = runScript(std::string(kMenu) + R"(
{"click": "openGame"}
{"click": "HostPageClose"}
{"click": "openProtocol"}
{"click": "HostPageClose"}
{"call": "UImanager.onTask"}
{"wait": 1}
{"click": "AdInterClose"}
{"call": "UImanager.onMenu"}
{"call": "UImanager.onTask"}
{"wait": 1}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(requests(r.last(), "page.moregames"), 1);
  EXPECT_EQ(requests(r.last(), "page.privacy"), 1);
  EXPECT_EQ(r.last()["ads"]["interstitials"], 2);
  EXPECT_TRUE(widgets(r.last()).count("TaskScreen/InsterControl"));
}

}  // namespace
