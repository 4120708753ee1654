// The skeletal-animation runtime: loading with clear errors, poses at a time, skins,
// looping, restarts and events, and the drawing on the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/json_file.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/animation_player.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_pose.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using nlohmann::json;

// A box with a lid on a hinge: the lid turns 90 degrees over one second ("open",
// linear), the box bounces on a stepped scale ("pop"), and a slot swaps pictures.
json boxJson() {
  // The tests count on this order as well as the names: bones 0, 1, 2 are root, body, lid, and
  // slots 0, 1, 2 are body, lid, glow. The events of "open" are listed out of time order on
  // purpose of no test setup step, so "start" must still fire before "half".
  return json::parse(R"({
    "bones": [
      {"name": "root"},
      {"name": "body", "parent": "root", "y": 10},
      {"name": "lid", "parent": "body", "x": 100, "y": 50}
    ],
    "slots": [
      {"name": "body", "bone": "body", "attachment": "body"},
      {"name": "lid", "bone": "lid", "attachment": "lid"},
      {"name": "glow", "bone": "root"}
    ],
    "skins": {
      "default": {"glow": {"glow": {"image": "glow", "width": 50, "height": 50}}},
      "red": {
        "body": {"body": {"image": "red_body", "width": 200, "height": 100}},
        "lid": {"lid": {"image": "red_lid", "x": -100, "width": 200, "height": 40},
                "lid_open": {"image": "red_lid_open", "x": -100, "width": 200, "height": 60}}
      },
      "green": {
        "body": {"body": {"image": "green_body", "width": 220, "height": 100}},
        "lid": {"lid": {"image": "green_lid", "x": -100, "width": 200, "height": 40},
                "lid_open": {"image": "green_lid_open", "x": -100, "width": 200, "height": 60}}
      }
    },
    "animations": {
      "open": {
        "bones": {"lid": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
        "slots": {
          "lid": {"attachment": [{"time": 0.5, "name": "lid_open"}]},
          "glow": {"attachment": [{"time": 0, "name": "glow"}, {"time": 0.75, "name": null}],
                   "color": [{"time": 0, "color": [1, 1, 1, 0]}, {"time": 1, "color": [1, 1, 1, 1]}]}
        },
        "events": [{"time": 0.5, "name": "half"}, {"time": 0, "name": "start"}]
      },
      "pop": {
        "duration": 2,
        "bones": {"root": {
          "scale": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 2, "y": 2}],
          "translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 2, "x": 40, "y": 0}]
        }}
      }
    }
  })");
}

// The ASSERT macros return from a void function, so a function with a result checks with EXPECT
// and reports the loader's errors from here. The data is shared and const: a pose or graphic can
// hold it while each test plays over it.
std::shared_ptr<const eng::SkeletonData> loadBox() {
  auto result = eng::readSkeleton(boxJson(), "box.json");
  EXPECT_TRUE(result.ok()) << result.errorText();
  return std::make_shared<const eng::SkeletonData>(std::move(result).value());
}

// The third coordinate of 1 makes the bone's translation count as well as its turn and scale. The
// result is as fresh as the bone's world matrix, so after a player has written to the pose,
// updateWorldTransforms() has to run first.
glm::vec2 worldPoint(const eng::SkeletonPose& pose, int bone, glm::vec2 local) {
  return glm::vec2(pose.bones()[static_cast<std::size_t>(bone)].world * glm::vec3(local, 1.0f));
}

// Each axis is compared on its own, so a failure shows which one is off. The tolerance absorbs the
// rounding of sines, cosines and chained matrices.
void expectNear(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// A new pose already has its world matrices: the test reads them without applying an animation or
// calling updateWorldTransforms().
TEST(SkeletonPose, SetupPoseChainsParentsToWorld) {
  eng::SkeletonPose pose(loadBox());
  const int lid = pose.data().findBone("lid");
  // root (0,0) -> body (0,10) -> lid (100,60).
  expectNear(worldPoint(pose, lid, {0, 0}), {100, 60});
  // The skin "default" holds until another is set; red is needed for the lid.
  EXPECT_EQ(pose.skinName(), "default");
  // The slot's setup attachment is the key "lid", but the skin "default" has pictures for the glow
  // slot alone, so the lookup ends in null rather than an error.
  EXPECT_EQ(pose.attachment(pose.data().findSlot("lid")), nullptr);
}

// Each case samples one moment of "open" and compares the bone's own angle, the point it carries
// in the world, the picture key and the slot's colour, which come from separate timelines.
TEST(SkeletonPose, PoseAtATimeTurnsTheLidAboutItsHinge) {
  auto data = loadBox();
  eng::SkeletonPose pose(data);
  ASSERT_TRUE(pose.setSkin("red"));
  eng::AnimationPlayer player;
  ASSERT_TRUE(player.play(*data, "open", false));
  const int lid = data->findBone("lid");
  const int lidSlot = data->findSlot("lid");
  struct Case {
    float time;
    float angle;
    const char* lidImage;
    bool glowShown;
    float glowAlpha;
  };
  // The times sit on the edges that matter: 0.5 is exactly the key that swaps the lid's picture,
  // so a key counts from its own time on. 1.0 lies past the glow's null key at 0.75, and 3.0 lies
  // past the end, where the pose of 1.0 must hold.
  for (const Case c :
       {Case{0.0f, 0, "red_lid", true, 0.0f}, Case{0.25f, 22.5f, "red_lid", true, 0.25f},
        Case{0.5f, 45, "red_lid_open", true, 0.5f}, Case{1.0f, 90, "red_lid_open", false, 1.0f},
        Case{3.0f, 90, "red_lid_open", false, 1.0f}}) {
    SCOPED_TRACE(c.time);
    // Playing again puts the clock back to 0, so c.time is an absolute time. Without it the steps
    // would add up from case to case.
    player.play(*data, "open", false);
    player.update(c.time);
    player.apply(pose);
    // apply() sets the bones' local values; the world matrices that worldPoint() reads follow from
    // them here, so the order of these calls matters.
    pose.updateWorldTransforms();
    EXPECT_NEAR(pose.bones()[static_cast<std::size_t>(lid)].rotation, c.angle, 1e-3f);
    // The lid's far edge (-100 along its bone) swings from (0, 60) up to (100, -40).
    const float a = glm::radians(c.angle);
    // At 45 degrees, for example, the cosine and sine are both about 0.7071, which puts the point
    // at about (29.29, -10.71).
    expectNear(worldPoint(pose, lid, {-100, 0}), {100 - 100 * std::cos(a), 60 - 100 * std::sin(a)});
    ASSERT_NE(pose.attachment(lidSlot), nullptr);
    EXPECT_EQ(pose.attachment(lidSlot)->image, c.lidImage);
    const int glow = data->findSlot("glow");
    // At 1.0 the null key has taken the glow's picture away, yet its colour timeline still runs
    // and the alpha below reads 1. Hiding a slot and fading it are independent.
    EXPECT_EQ(pose.attachment(glow) != nullptr, c.glowShown);
    EXPECT_NEAR(pose.slots()[static_cast<std::size_t>(glow)].color.a, c.glowAlpha, 1e-4f);
  }
  // The last case overshot the one-second animation without looping, so the player is left
  // finished.
  EXPECT_TRUE(player.finished());
}

// Scale and translation of the root are keyed over different spans, 1 s and 2 s, so one pose shows
// a stepped and a Bezier timeline side by side.
TEST(SkeletonPose, SteppedAndBezierCurves) {
  auto data = loadBox();
  eng::SkeletonPose pose(data);
  eng::AnimationPlayer player;
  struct Case {
    float time;
    float scale;  // stepped: 0 until the key at 1 s
    float x;      // Bezier (0.5,0)-(0.5,1): an ease-in-out, half way at half time
  };
  // An x of -1 marks a time at which the eased position is not checked. At 1.0 the translation is
  // halfway through its 2 s span, and the symmetric curve gives half of 40, which is 20, while the
  // scale jumps to 2 and then holds.
  for (const Case c : {Case{0.0f, 0, 0}, Case{0.99f, 0, -1}, Case{1.0f, 2, 20}, Case{1.5f, 2, -1},
                       Case{2.0f, 2, 40}}) {
    SCOPED_TRACE(c.time);
    player.play(*data, "pop", false);
    player.update(c.time);
    // The checks here read the bone's local scale and position, so no updateWorldTransforms() is
    // needed after it.
    player.apply(pose);
    // A stepped key is held, not blended, so 0.99 s must still give 0 and not something near 2.
    EXPECT_FLOAT_EQ(pose.bones()[0].scale.x, c.scale);
    if (c.x >= 0) {
      EXPECT_NEAR(pose.bones()[0].position.x, c.x, 1e-3f);
    }
  }
  // Ease in: a quarter of the way in time is well under a quarter of the distance.
  player.play(*data, "pop", false);
  player.update(0.5f);
  player.apply(pose);
  // Half a second is a quarter of the 2 s span, where a straight line would give 10. The curve
  // gives about 4.2, so the bound of 5 tells easing from linear motion.
  EXPECT_LT(pose.bones()[0].position.x, 0.25f * 20.0f);
  EXPECT_GT(pose.bones()[0].position.x, 0.0f);
}

// A slot stores an attachment key, not a picture. The key is looked up in the current skin at each
// call, which is why the same slot index yields another image after setSkin().
TEST(SkeletonPose, SkinSwapKeepsTheKeysAndChangesThePictures) {
  auto data = loadBox();
  eng::SkeletonPose pose(data);
  const int body = data->findSlot("body");
  const int glow = data->findSlot("glow");
  ASSERT_TRUE(pose.setSkin("red"));
  EXPECT_EQ(pose.attachment(body)->image, "red_body");
  ASSERT_TRUE(pose.setSkin("green"));
  EXPECT_EQ(pose.attachment(body)->image, "green_body");
  EXPECT_EQ(pose.attachment(body)->size, glm::vec2(220, 100));
  // A key the skin lacks comes from "default".
  pose.slots()[static_cast<std::size_t>(glow)].attachment = "glow";
  // The glow slot has no attachment in the setup pose, so the key is written into the slot by
  // hand. The skin in force is "green", which has no entry for this slot.
  EXPECT_EQ(pose.attachment(glow)->image, "glow");
  // An unknown skin changes nothing.
  EXPECT_FALSE(pose.setSkin("blue"));
  EXPECT_EQ(pose.skinName(), "green");
  EXPECT_EQ(pose.attachment(body)->image, "green_body");
}

// Events fire for the stretch of time an update passes over. The sink gathers their names in
// order, so a missed, doubled or misplaced event shows as a different list.
TEST(AnimationPlayer, LoopWrapsAndFiresEachCycleOnce) {
  auto data = loadBox();
  eng::AnimationPlayer player;
  ASSERT_TRUE(player.play(*data, "open", true));
  std::vector<std::string> fired;
  auto sink = [&](const eng::EventKey& e) { fired.push_back(e.name); };
  // The event at time 0 belongs to the first step after play(), although the clock starts on it
  // rather than crossing it.
  player.update(0.4f, sink);
  EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
  player.update(0.4f, sink);  // 0.8
  // The step passes the end at 1.0 and begins a new cycle, so "start" fires again; "half" does
  // not, since the clock stops at 0.2.
  player.update(0.4f, sink);  // 1.2 wraps to 0.2
  EXPECT_NEAR(player.time(), 0.2f, 1e-5f);
  EXPECT_EQ(fired, (std::vector<std::string>{"start", "half", "start"}));
  EXPECT_FALSE(player.finished());
  // One long step over two and a half cycles fires each cycle's events.
  fired.clear();
  // Counted without wrapping, the step passes 0.5, 1.0, 1.5, 2.0 and 2.5: three halves with two
  // starts between them. Taking just the wrapped end time of 0.7 would lose four of the five
  // events.
  player.update(2.5f, sink);  // 0.2 -> 2.7 = 0.7
  EXPECT_NEAR(player.time(), 0.7f, 1e-4f);
  EXPECT_EQ(fired, (std::vector<std::string>{"half", "start", "half", "start", "half"}));
}

TEST(AnimationPlayer, SingleStopsOnItsLastFrameAndPlayRestarts) {
  auto data = loadBox();
  eng::AnimationPlayer player;
  ASSERT_TRUE(player.play(*data, "open", false));
  std::vector<std::string> fired;
  auto sink = [&](const eng::EventKey& e) { fired.push_back(e.name); };
  // The step is five times the animation's length, yet the clock stops at 1.0 and each event fires
  // once, because a single play has no second cycle.
  player.update(5.0f, sink);
  EXPECT_FLOAT_EQ(player.time(), 1.0f);
  EXPECT_TRUE(player.finished());
  // A finished player ignores further time: the list below must not grow from this call.
  player.update(1.0f, sink);
  EXPECT_EQ(fired, (std::vector<std::string>{"start", "half"}));
  // Playing the same animation again starts it over, events and all.
  ASSERT_TRUE(player.play(*data, "open", false));
  EXPECT_FLOAT_EQ(player.time(), 0.0f);
  EXPECT_FALSE(player.finished());
  // The clock is at 0 again, so 0.6 s passes both events a second time.
  player.update(0.6f, sink);
  EXPECT_EQ(fired, (std::vector<std::string>{"start", "half", "start", "half"}));
  // An unknown name leaves what plays alone.
  EXPECT_FALSE(player.play(*data, "close", true));
  // The failed call asked for looping and a new name, and the old name must survive it.
  EXPECT_EQ(player.name(), "open");
}

// ------------------------------------------------------------------ bad data
struct BadCase {
  // This text also becomes the test's name, so it must stay distinct from the other cases even
  // after its punctuation has turned into underscores.
  const char* what;
  // A merge patch merges objects key by key, replaces an array whole, and deletes a key whose
  // value is null. A patch with "bones" therefore drops the box's own list, while one under
  // "skins" changes a single entry.
  const char* patch;  // JSON merge patch over boxJson()
  // The path counts positions in the patched document, so /bones/1 is the second bone of the
  // patch's list.
  const char* path;
  const char* reason;  // part of the reason
};

class SkeletonBadData : public ::testing::TestWithParam<BadCase> {};

TEST_P(SkeletonBadData, IsRefusedWithFilePathAndReason) {
  const BadCase& c = GetParam();
  // Each case patches its own fresh document, so no fault carries over to the next.
  json doc = boxJson();
  doc.merge_patch(json::parse(c.patch));
  auto result = eng::readSkeleton(doc, "skeletons/box.json");
  ASSERT_FALSE(result.ok());
  bool found = false;
  // One patch may cause several errors: a list of bones without "body" also breaks the slots that
  // name it. So the expected fault may stand anywhere among them, but each error must name the
  // file.
  for (const eng::AssetError& e : result.errors()) {
    EXPECT_EQ(e.file, "skeletons/box.json");
    if (e.jsonPath == c.path && e.reason.find(c.reason) != std::string::npos) found = true;
  }
  EXPECT_TRUE(found) << result.errorText();
}

// Some cases are wrong only against the rest of the box. A duration of 1 is too short because
// "pop" has a translate key at 2 s, and removing "lid_open" from the green skin matters because
// "open" shows that key.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonBadData,
    ::testing::Values(
        BadCase{"parent after child",
                R"({"bones": [{"name": "root"}, {"name": "lid", "parent": "body"},
                              {"name": "body", "parent": "root"}]})",
                "/bones/1/parent", "no bone \"body\" before this one"},
        BadCase{"duplicate bone",
                R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})",
                "/bones/1/name", "a second bone"},
        BadCase{"root with parent", R"({"bones": [{"name": "root", "parent": "x"}]})",
                "/bones/0/parent", "has no parent"},
        BadCase{"slot on unknown bone", R"({"slots": [{"name": "body", "bone": "hip"}]})",
                "/slots/0/bone", "no bone \"hip\""},
        BadCase{
            "zero width",
            R"({"skins": {"red": {"body": {"body": {"image": "b", "width": 0, "height": 1}}}}})",
            "/skins/red/body/body/width", ""},
        BadCase{"skin for unknown slot", R"({"skins": {"red": {"arm": {}}}})", "/skins/red/arm",
                "no slot \"arm\""},
        BadCase{"keys out of order",
                R"({"animations": {"open": {"bones": {"lid": {"rotate":
                     [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 9}]}}}}})",
                "/animations/open/bones/lid/rotate/1/time", "must increase"},
        BadCase{"unknown curve",
                R"({"animations": {"pop": {"bones": {"root": {"scale":
                     [{"time": 0, "x": 1, "y": 1, "curve": "bouncy"}]}}}}})",
                "/animations/pop/bones/root/scale/0/curve", ""},
        BadCase{"Bezier x out of 0..1",
                R"({"animations": {"pop": {"bones": {"root": {"translate":
                     [{"time": 0, "x": 1, "y": 1, "curve": [1.5, 0, 1, 1]}]}}}}})",
                "/animations/pop/bones/root/translate/0/curve/0", ""},
        BadCase{"timeline of unknown bone", R"({"animations": {"pop": {"bones": {"tail": {}}}}})",
                "/animations/pop/bones/tail", "no bone \"tail\""},
        BadCase{"duration shorter than keys", R"({"animations": {"pop": {"duration": 1}}})",
                "/animations/pop/duration", "shorter than"},
        BadCase{"skin missing a shown key", R"({"skins": {"green": {"lid": {"lid_open": null}}}})",
                "/skins/green", "slot \"lid\" has no attachment \"lid_open\""},
        BadCase{"misspelt field",
                R"({"slots": [{"name": "body", "bone": "body", "colour": [1,1,1]}]})",
                "/slots/0/colour", ""}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
      // GoogleTest takes letters, digits and underscores in the name of a parameterised test, so
      // the rest is replaced: "Bezier x out of 0..1" becomes "Bezier_x_out_of_0__1".
      std::string name = info.param.what;
      for (char& ch : name) {
        // The cast keeps a negative char away from std::isalnum, whose behaviour is undefined for
        // such values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// Each limit: a file at the limit loads, one entry more is refused at the field that
// holds too many. The cases grow the box skeleton's lists to n entries.
struct CapCase {
  const char* what;
  // The largest count that still loads. The test builds both sides of the edge from it and looks
  // for the same number in the error's reason, so it must match the reader's own limit.
  std::size_t limit;
  const char* path;
  // A plain function pointer, so the lambdas in the table can capture nothing. Each gets the box
  // document and brings one list to n entries in all, counting those already there.
  void (*grow)(json& doc, std::size_t n);
};

class SkeletonCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(SkeletonCaps, AFileAtTheLimitLoadsAndOneMoreIsRefused) {
  const CapCase& c = GetParam();
  json at = boxJson();
  // The grown document must be valid in every other respect, or this half fails for a reason that
  // has nothing to do with the limit.
  c.grow(at, c.limit);
  auto fits = eng::readSkeleton(at, "skeletons/box.json");
  EXPECT_TRUE(fits.ok()) << fits.errorText();
  json over = boxJson();
  c.grow(over, c.limit + 1);
  auto refused = eng::readSkeleton(over, "skeletons/box.json");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.errors().front().jsonPath, c.path) << refused.errorText();
  // The reader must report the list once and stop there; errors from the entries inside it would
  // bury the real fault.
  EXPECT_EQ(refused.errors().size(), 1u) << "one fault, not one per entry: " << refused.errorText();
  EXPECT_NE(refused.errors().front().reason.find("at most " + std::to_string(c.limit)),
            std::string::npos)
      << refused.errorText();
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SkeletonCaps,
    ::testing::Values(
        // A chain of bones, each the child of the one before.
        CapCase{"bones", 256, "/bones",
                [](json& d, std::size_t n) {
                  // The box has three bones, so the first one added is "b3", a child of "lid".
                  // Taking the number from the current size keeps the names distinct, and the
                  // parent is the last bone, so it always stands before its child.
                  while (d["bones"].size() < n) {
                    const std::string parent = d["bones"].back()["name"];
                    d["bones"].push_back(
                        {{"name", "b" + std::to_string(d["bones"].size())}, {"parent", parent}});
                  }
                }},
        CapCase{"slots", 256, "/slots",
                [](json& d, std::size_t n) {
                  // All added slots hang on the root, since slots may share a bone; their names
                  // start at "s3".
                  while (d["slots"].size() < n)
                    d["slots"].push_back(
                        {{"name", "s" + std::to_string(d["slots"].size())}, {"bone", "root"}});
                }},
        CapCase{"animations", 64, "/animations",
                [](json& d, std::size_t n) {
                  // Every new key makes the object one larger, so the loop ends. The box has two
                  // animations, the added ones start at "a2", and an empty object is accepted as
                  // an animation.
                  while (d["animations"].size() < n)
                    d["animations"]["a" + std::to_string(d["animations"].size())] = json::object();
                }},
        CapCase{"keys", 1024, "/animations/open/bones/lid/rotate",
                [](json& d, std::size_t n) {
                  json keys = json::array();
                  // Key times must increase, so they are spaced 0.01 s apart; 1025 keys end at
                  // 10.24 s. "open" states no duration, so these late keys do not clash with one.
                  for (std::size_t i = 0; i < n; ++i)
                    keys.push_back({{"time", static_cast<double>(i) * 0.01}, {"angle", 1}});
                  d["animations"]["open"]["bones"]["lid"]["rotate"] = keys;
                }},
        CapCase{"events", 1024, "/animations/open/events",
                [](json& d, std::size_t n) {
                  json events = json::array();
                  // Unlike the keys of a timeline, events may share a time, so all of them can sit
                  // at 0 under one name.
                  for (std::size_t i = 0; i < n; ++i)
                    events.push_back({{"time", 0}, {"name", "e"}});
                  d["animations"]["open"]["events"] = events;
                }},
        CapCase{"attachment keys of a slot in a skin", 64, "/skins/default/glow",
                [](json& d, std::size_t n) {
                  // The slot has one key, "glow", in this skin, so the added ones run from "k1" to
                  // "k63" at the limit. Each has an image and a positive size to be a valid
                  // attachment.
                  json& keys = d["skins"]["default"]["glow"];
                  while (keys.size() < n)
                    keys["k" + std::to_string(keys.size())] = {
                        {"image", "glow"}, {"width", 1}, {"height", 1}};
                }}),
    [](const ::testing::TestParamInfo<CapCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        // The same naming rule as for the bad-data cases: spaces become underscores.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(SkeletonJson, UnknownImagesAreNamedWhenAChecklistIsGiven) {
  // The callback answers whether an image exists. It denies one name that the box uses once, so
  // exactly one error must come back and the other images must pass.
  auto result = eng::readSkeleton(boxJson(), "box.json",
                                  [](std::string_view image) { return image != "green_lid"; });
  ASSERT_FALSE(result.ok());
  ASSERT_EQ(result.errors().size(), 1u) << result.errorText();
  EXPECT_EQ(result.errors()[0].jsonPath, "/skins/green/lid/lid/image");
}

TEST(SkeletonJson, MissingFileAndMalformedTextAreErrors) {
  // A file that cannot be opened comes back as a failed result carrying the path that was asked
  // for, not as an exception.
  auto missing = eng::loadSkeletonFile("/nonexistent/skeleton.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.errors()[0].file, "/nonexistent/skeleton.json");
  // The text breaks off inside an array, so it fails in the parser, before the skeleton reader has
  // anything to check.
  auto text = eng::parseJson("{\"bones\": [", "x.json");
  EXPECT_FALSE(text.ok());
}

// ------------------------------------------------------------------ drawing
TEST(SkeletonGraphic, DrawsEachShownSlotOnTheCanvasAndFollowsTheClock) {
  eng::World w;
  eng::Object& canvas = eng::createUiObject(w, "Canvas", nullptr);
  canvas.add<eng::Canvas>();
  eng::Object& chest = eng::createUiObject(w, "Chest", &canvas);
  chest.get<eng::RectTransform>()->anchoredPosition = {0, 0};  // pivot at the layer's centre
  eng::SkeletonGraphic& g = chest.add<eng::SkeletonGraphic>();
  g.skeletonData = loadBox();
  // The skin and animation names are plain fields that initialize() reads, so they and the data
  // are set before it is called.
  g.initialSkinName = "red";
  g.startingAnimation = "open";
  ASSERT_TRUE(g.initialize());
  EXPECT_EQ(g.skinName(), "red");
  EXPECT_EQ(g.animationName(), "open");

  eng::NullRenderer renderer;
  // Renders a frame and lists the sprites in drawing order, passing over items without an image or
  // with no sprite name. Each call renders afresh, so it shows the state the skeleton has at that
  // moment.
  auto drawnSprites = [&] {
    renderer.render(w, {1080, 1920});
    std::vector<std::string> out;
    for (const eng::CanvasDrawItem& item : renderer.canvasList()) {
      if (item.image && !item.image->sprite.empty()) out.push_back(item.image->sprite);
    }
    return out;
  };
  // Glow starts transparent: only body and lid are drawn, back to front.
  EXPECT_EQ(drawnSprites(), (std::vector<std::string>{"red_body", "red_lid"}));
  // The body's centre sits on the rect's pivot plus its bone (0, 10).
  const eng::Rect body = g.slotImage(0)->object().get<eng::RectTransform>()->displayedRect();
  // The layer is 1080 x 1920, so its centre is (540, 960); the body bone's y of 10 lifts the
  // picture to 970.
  EXPECT_NEAR(body.center().x, 540.0f, 1e-3f);
  EXPECT_NEAR(body.center().y, 970.0f, 1e-3f);
  EXPECT_NEAR(body.size().x, 200.0f, 1e-3f);

  // At 0.6 s the lid's swap at 0.5 has happened and the glow's removal at 0.75 has not, so the
  // glow is drawn, with an alpha of about 0.6.
  for (int i = 0; i < 36; ++i) w.step(1.0f / 60.0f);  // 0.6 s
  EXPECT_EQ(drawnSprites(), (std::vector<std::string>{"red_body", "red_lid_open", "glow"}));
  // Changing the skin leaves the clock and the slots' keys alone: the lid stays open and shows the
  // green picture for the same key.
  ASSERT_TRUE(g.setSkin("green"));
  EXPECT_EQ(drawnSprites(), (std::vector<std::string>{"green_body", "green_lid_open", "glow"}));
  // The lid is turned on the canvas by its bone's angle.
  const float angle = g.slotImage(1)->object().transform().localEulerAngles().z;
  // Slot 1 and bone 2 are both the lid. The slot's object turns about z by the same degrees that
  // the pose holds for the bone.
  EXPECT_NEAR(angle, g.pose()->bones()[2].rotation, 0.01f);
  // initialize() starts over: the lid is closed again.
  g.initialSkinName = "green";
  ASSERT_TRUE(g.initialize());
  EXPECT_FLOAT_EQ(g.player().time(), 0.0f);
  // At time 0 the glow's alpha is 0 again, so it drops out of the list as it did in the first
  // frame.
  EXPECT_EQ(drawnSprites(), (std::vector<std::string>{"green_body", "green_lid"}));
}

TEST(SkeletonGraphic, UnknownNamesWarnAndKeepTheRest) {
  eng::World w;
  eng::Object& canvas = eng::createUiObject(w, "Canvas", nullptr);
  canvas.add<eng::Canvas>();
  eng::SkeletonGraphic& g = eng::createUiObject(w, "Chest", &canvas).add<eng::SkeletonGraphic>();
  g.skeletonData = loadBox();
  g.initialSkinName = "red";
  g.startingAnimation = "fly";
  // One unknown name is enough for a false result, but the skin, which is known, has been applied
  // all the same.
  EXPECT_FALSE(g.initialize());
  EXPECT_EQ(g.skinName(), "red");
  EXPECT_EQ(g.animationName(), "");
  EXPECT_FALSE(g.setAnimation("fly", true));
  // The earlier failures leave the component usable: a known name plays without another
  // initialize().
  EXPECT_TRUE(g.setAnimation("pop", true));
  EXPECT_TRUE(g.player().loop());
}

}  // namespace
