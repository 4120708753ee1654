// Screenshots go into files of their own: a link is never written through, a file that
// is not a PNG is never truncated, another name of an earlier PNG keeps its bytes, and
// a write that fails leaves nothing behind.
#include "engine/render/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/full_disk.h"
#include "support/png_write.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so comparisons are byte for byte. A file that can't be opened reads as an empty
// string, so a missing file fails a comparison with non-empty content instead of throwing.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One RGBA pixel. Only red varies, so pictures made with different values, such as 1 and 200, can
// be told apart by their file bytes.
eng::RgbaImage pixel(std::uint8_t red) {
  eng::RgbaImage one;
  one.width = one.height = 1;
  one.pixels = {red, 2, 3, 255};
  return one;
}

// Sorted because directory iteration has no fixed order. Links are listed under their own names,
// even when their target is missing.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PngFileSafety, NamesThatAreNotAnEarlierPngAreRefusedAndLeftAlone) {
  TempDir dir, elsewhere;
  elsewhere.write("notes.txt", "the player's notes");
  dir.write("notes.png", "not a picture");
  fs::create_symlink(elsewhere / "notes.txt", dir / "link.png");
  // The target doesn't exist, so a write that followed this link would create new.png in the other
  // directory; that is checked after the loop.
  fs::create_symlink(elsewhere / "new.png", dir / "dangling.png");
  fs::create_directories(dir / "folder.png");
  const auto before = namesIn(dir.path());
  for (const char* name : {"notes.png", "link.png", "dangling.png", "folder.png"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(writePngFile((dir / name).string(), pixel(1), error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  EXPECT_EQ(readFile(elsewhere / "notes.txt"), "the player's notes");
  EXPECT_EQ(readFile(dir / "notes.png"), "not a picture");
  EXPECT_FALSE(fs::exists(elsewhere / "new.png"));
  EXPECT_EQ(namesIn(dir.path()), before) << "no temporary file is left";
}

TEST(PngFileSafety, AnEarlierPngIsReplacedByANewFile) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(writePngFile((dir / "shot.png").string(), pixel(1), error)) << error;
  const std::string first = readFile(dir / "shot.png");
  // Both names now share one file on disk. Overwriting it in place would change kept.png too, so
  // kept.png holding its old bytes shows that shot.png was given a new file.
  fs::create_hard_link(dir / "shot.png", dir / "kept.png");
  ASSERT_TRUE(writePngFile((dir / "shot.png").string(), pixel(200), error)) << error;
  EXPECT_NE(readFile(dir / "shot.png"), first);
  EXPECT_EQ(readFile(dir / "kept.png"), first) << "the other name keeps the earlier picture";
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"kept.png", "shot.png"}));
}

TEST(PngFileSafety, AFullDiskFailsWithTheReasonAndLeavesNoFile) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(writePngFile((dir / "old.png").string(), pixel(1), error)) << error;
  const std::string old = readFile(dir / "old.png");
  {
    // Covers a new name and an existing one. The guard ends with this block, before the directory
    // is inspected.
    ScopedFullDisk full;
    EXPECT_FALSE(writePngFile((dir / "shot.png").string(), pixel(1), error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
    EXPECT_FALSE(writePngFile((dir / "old.png").string(), pixel(9), error));
  }
  // Rules out both a partial shot.png and a leftover temporary file.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"old.png"});
  EXPECT_EQ(readFile(dir / "old.png"), old) << "a failed replacement keeps the earlier file";
}

}  // namespace
