// Baked navigation tiles of the shipped stages: a stage that adopts its baked tile
// answers every path query bit for bit as one that builds its mesh at load, and a
// baked file that no longer fits (a stage edited after the bake, other settings) or is
// damaged is refused with a log line naming the file and why, and the stage builds.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/stage_loader.h"
#include "engine/core/log.h"
#include "engine/nav/nav_bake.h"
#include "game/levels/stage_behaviours.h"
#include "game/levels/stage_kinds.h"
#include "support/game_fixture.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The tests compare two ways to a stage's navigation mesh: building it from the stage at load, and
// adopting a tile baked to a directory beforehand. This function makes a loader with the game's
// kinds and their behaviours, which looks for baked tiles only in the directory it is given.
// bakeNav writes a tile, prepare adopts or builds, and bakedNavAdopted tells which of the two
// happened. The answers function then turns many queries into text, so equal strings stand for
// meshes that behave alike, while the log shows whether and why a tile was refused.
std::unique_ptr<eng::StageLoader> gameLoader(const fs::path& content, const fs::path& baked = {}) {
  auto loader = std::make_unique<eng::StageLoader>(content);
  RegisterStageKinds(loader->kinds());
  AttachStageBehaviours(loader->kinds());
  loader->useBakedNav(baked);
  return loader;
}

std::string show(const glm::vec3& v) {
  std::ostringstream s;
  // Nine significant digits are enough to tell any two different floats apart, so equal text means
  // equal values.
  s.precision(9);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Every query the game asks of a mesh, between the stage's objects and over a grid of its
// floor, written out with each float's bits so two meshes compare as text.
std::string answers(const eng::PreparedStage& stage) {
  std::vector<glm::vec3> points;
  for (const eng::StageObject& o : stage.description.objects) points.push_back(o.position);
  // The bounds start crossed so that the first block sets them. A block with centre 8 and size 4
  // along an axis stretches them to 6 and 10.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const eng::StageGeometry& g : stage.description.geometry) {
    lo = glm::min(lo, g.center - g.size * 0.5f);
    hi = glm::max(hi, g.center + g.size * 0.5f);
  }
  // A grid of 7 by 7 points at height 0, edges included. Some may fall in walls or off the mesh,
  // which is wanted: failed queries have to match too.
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 6; ++j)
      points.push_back({lo.x + (hi.x - lo.x) * i / 6.0f, 0.0f, lo.z + (hi.z - lo.z) * j / 6.0f});
  }
  const eng::NavMesh& nav = stage.nav;
  std::ostringstream out;
  // The ray's fraction goes straight into this stream, so it needs the same precision that show
  // sets for its own.
  out.precision(9);
  out << "polygons " << nav.polygonCount() << "\n";
  for (const glm::vec3& p : points) {
    const eng::NavPoint n = nav.nearestPoint(p);
    out << "near " << n.found << show(n.position) << "\n";
  }
  // The strides of 3 and 4 keep about one pair in twelve: 60 points give 20 starts and 15 ends,
  // 300 pairs instead of 3600. Both directions and a few pairs of a point with itself, such as 9
  // and 9, stay among them.
  for (std::size_t a = 0; a < points.size(); a += 3) {
    for (std::size_t b = 1; b < points.size(); b += 4) {
      const eng::NavPath path = nav.findPath(points[a], points[b]);
      out << "path " << eng::toString(path.status) << path.partial
          << nav.reaches(points[a], points[b]);
      for (const glm::vec3& c : path.corners) out << show(c);
      const eng::NavRaycastHit ray = nav.raycast(points[a], points[b]);
      out << " ray " << eng::toString(ray.status) << ray.hit << ray.fraction << show(ray.position)
          << show(ray.normal) << "\n";
    }
  }
  return out.str();
}

// The answers with every door and barrier shut, then with all of them open.
std::string answersShutAndOpen(eng::PreparedStage& stage) {
  // Obstacles are numbered from 1, so object 0 is obstacle 1. The stage is left with all of them
  // open, so a second call on it would no longer begin with the shut state.
  std::string text = answers(stage);
  for (std::size_t i = 0; i < stage.obstacleObjects.size(); ++i)
    stage.nav.setObstacleOpen(static_cast<int>(i) + 1, true);
  return text + "-- open --\n" + answers(stage);
}

class BakedNavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::setEcho(false);
    // The log is shared by the whole process, and lines from an earlier test would upset the
    // counts and searches here.
    eng::Log::clear();
  }
  TempDir baked;
};

TEST_F(BakedNavTest, ABakedStageAnswersEveryQueryAsABuiltOne) {
  auto builder = gameLoader(contentDir());
  auto adopter = gameLoader(contentDir(), baked.path());
  // An open stage, a store, a guard stage with doors and a boss stage.
  const char* const stages[] = {"Level_01_O", "Level_03_S", "Level_06_G", "Level_07_B",
                                "Level_19_B"};
  for (const char* name : stages) {
    SCOPED_TRACE(name);
    // The builder is told where to write the tile but was given no directory to adopt from, so its
    // own prepare still builds. The check of its counter after the loop confirms that.
    ASSERT_EQ(builder->bakeNav(name, baked.path()).error(), "");
    auto built = builder->prepare(name);
    ASSERT_TRUE(built) << built.errorText();
    // One adopter serves all the stages and its counter adds up, so only the rise by one shows
    // that this stage used its tile.
    const int adoptedBefore = adopter->bakedNavAdopted();
    auto adopted = adopter->prepare(name);
    ASSERT_TRUE(adopted) << adopted.errorText();
    EXPECT_EQ(adopter->bakedNavAdopted(), adoptedBefore + 1) << "the baked tile was not used";
    // Two empty meshes would also give equal answers, so the mesh must have polygons for the
    // comparison to mean anything.
    EXPECT_GT(built->nav.polygonCount(), 0);
    EXPECT_EQ(answersShutAndOpen(adopted.value()), answersShutAndOpen(built.value()));
  }
  EXPECT_EQ(builder->bakedNavAdopted(), 0);
  EXPECT_FALSE(LogMentions("baked mesh"));
}

TEST_F(BakedNavTest, AFileThatNoLongerFitsOrIsDamagedIsRefusedAndTheStageBuilds) {
  const std::string name = "Level_06_G";
  TempDir content;
  // One case edits the stage file, so the test works on a copy and leaves the shipped content
  // alone.
  fs::copy(contentDir(), content.path(), fs::copy_options::recursive);
  const fs::path file = eng::StageLoader::bakedNavPath(baked.path(), name);
  auto readFile = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  auto writeFile = [&](const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  struct Case {
    const char* what;
    std::function<void()> spoil;  // after a good bake
    // Keeps a case from passing for the wrong cause, as when a cut file is refused by another
    // check than the one under test.
    const char* reason;           // part of the log line
  };
  const Case cases[] = {
      {"the stage edited after the bake",
       [&] {
         // The inner wall moved by 0.3 m: the stage reads and plays, its mesh differs.
         replaceIn(content.path() / "scenes" / (name + ".json"),
                   R"("position": [8.0, 1.5, 8], "size": [8.4)",
                   R"("position": [8.3, 1.5, 8], "size": [8.4)");
       },
       "other geometry"},
      {"cut short",
       [&] {
         std::vector<char> b = readFile();
         b.resize(b.size() / 2);
         writeFile(b);
       },
       "cut short"},
      {"empty", [&] { writeFile({}); }, "not a baked navigation file"},
      {"a byte of the tile changed",
       [&] {
         std::vector<char> b = readFile();
         // Flips a single bit 40 bytes from the end. The length and the start of the file stay as
         // they were, so the change is left for the checksum to find.
         b[b.size() - 40] ^= 0x10;
         writeFile(b);
       },
       "checksum"},
      {"another format",
       [&] {
         std::vector<char> b = readFile();
         // The bytes before this one stay intact, so the file is still recognised as baked
         // navigation and refused for its format number. The cast is needed because the sum is an
         // int.
         b[8] = static_cast<char>(b[8] + 1);
         writeFile(b);
       },
       "written in format"},
      {"a tile cut short under a checksum that matches it",
       [&] {
         auto loader = gameLoader(content.path());
         auto stage = loader->read(name);
         ASSERT_TRUE(stage);
         const eng::NavBuildInput input = eng::stageNavInput(stage.value(), loader->kinds());
         std::vector<unsigned char> tile;
         ASSERT_TRUE(eng::NavMesh::buildTileData(input, loader->navSettings, tile));
         // The tile is shortened before it is encoded, so the stamp and the checksum written
         // around it are correct and only the look at the tile itself can refuse it.
         tile.resize(tile.size() - 64);
         const std::vector<unsigned char> bytes =
             eng::encodeBakedNav(input, loader->navSettings, tile);
         writeFile(std::vector<char>(bytes.begin(), bytes.end()));
       },
       "not a whole tile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the unedited stage and a new bake; otherwise the wall moved in the
    // first case, or the file damaged in the last one, would carry over.
    fs::copy_file(contentDir() / "scenes" / (name + ".json"),
                  content.path() / "scenes" / (name + ".json"),
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(gameLoader(content.path())->bakeNav(name, baked.path()).error(), "");
    c.spoil();
    // Cleared after the bake and the damage, so that the single refusal counted below can only
    // come from the prepare that follows.
    eng::Log::clear();
    auto adopter = gameLoader(content.path(), baked.path());
    auto adopted = adopter->prepare(name);
    ASSERT_TRUE(adopted) << adopted.errorText();
    EXPECT_EQ(adopter->bakedNavAdopted(), 0);
    EXPECT_EQ(LogCount("the baked mesh " + file.string() + " was refused", 200, c.reason), 1u)
        << (eng::Log::recent(5).empty() ? "no log line" : eng::Log::recent(5).back());
    EXPECT_TRUE(LogMentions("building it from the stage instead"));
    // Built from the edited copy, not the shipped content: in the first case the right mesh is the
    // one with the moved wall.
    auto built = gameLoader(content.path())->prepare(name);
    ASSERT_TRUE(built);
    EXPECT_EQ(answers(adopted.value()), answers(built.value()));
  }
}

TEST_F(BakedNavTest, OtherBuildSettingsMakeTheStampStale) {
  auto builder = gameLoader(contentDir());
  ASSERT_EQ(builder->bakeNav("Level_01_O", baked.path()).error(), "");
  auto adopter = gameLoader(contentDir(), baked.path());
  // Changed only after the bake, so the tile carries the stamp of the old radius. The builder gets
  // the new radius too, or its mesh would not be the one the adopter has to match.
  adopter->navSettings.agentRadius = 0.3f;
  builder->navSettings.agentRadius = 0.3f;
  auto adopted = adopter->prepare("Level_01_O");
  ASSERT_TRUE(adopted) << adopted.errorText();
  EXPECT_EQ(adopter->bakedNavAdopted(), 0);
  EXPECT_TRUE(LogMentions("was refused", 200, "other geometry or build settings"));
  auto built = builder->prepare("Level_01_O");
  ASSERT_TRUE(built);
  EXPECT_EQ(answers(adopted.value()), answers(built.value()));
}

TEST_F(BakedNavTest, AStageWithoutABakedFileBuildsWithoutAWord) {
  auto adopter = gameLoader(contentDir(), baked.path());
  auto adopted = adopter->prepare("Level_01_O");
  ASSERT_TRUE(adopted) << adopted.errorText();
  EXPECT_EQ(adopter->bakedNavAdopted(), 0);
  EXPECT_GT(adopted->nav.polygonCount(), 0);
  // A stage that was never baked is a normal case, unlike a refused file, and must not log a
  // warning.
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Warning), 0u);
}

}  // namespace
