/*
 * Exercises DataAssets and loadJsonFile against real files in a temporary content folder. A test
 * writes JSON under data/, builds a DataAssets over the folder and loads by bare name; the result
 * holds either a document or a list of errors, whose file, path and reason are then compared.
 * Several tests change the disk between two loads on one DataAssets, which is how caching of
 * successes and non-caching of failures become visible. The size limit is tested on loadJsonFile
 * directly, without the fixture.
 */
#include "engine/assets/data_assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/json_file.h"
#include "support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class DataAssetsTest : public ::testing::Test {
 protected:
  void write(const fs::path& relative, const std::string& text) {
    dir_.write(relative.string(), text);
  }
  // Gives the path as the text that errors carry, so it must be spelt just as DataAssets joins
  // folder, name and extension; the tests compare the two for equality.
  std::string dataPath(const std::string& name) { return dir_.path("data/" + name + ".json"); }
  TempContent dir_;
  // Refers to the root held by dir_, so it must stay declared after dir_: members are initialised
  // in declaration order.
  const fs::path& content_ = dir_.root();
};

TEST_F(DataAssetsTest, LoadsByNameAndCachesTheParsedDocument) {
  write("data/LevelSceneNames.json", R"({"scenes": ["Stage1", "Stage2"]})");
  DataAssets assets(content_);
  auto first = assets.load("LevelSceneNames");
  ASSERT_TRUE(first.ok()) << first.errorText();
  EXPECT_EQ((**first)["scenes"][1], "Stage2");

  // With the file gone, a second load can succeed only from the cache.
  fs::remove(content_ / "data/LevelSceneNames.json");
  auto second = assets.load("LevelSceneNames");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first);  // same cached document, the file is not read again

  assets.clear();
  auto third = assets.load("LevelSceneNames");
  ASSERT_FALSE(third.ok());
  EXPECT_EQ(third.errors()[0].reason, "file not found");
}

TEST_F(DataAssetsTest, MissingFileNamesThePathItLookedFor) {
  DataAssets assets(content_);
  auto r = assets.load("AudioManager");
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(r.errors().size(), 1u);
  EXPECT_EQ(r.errors()[0].file, dataPath("AudioManager"));
  EXPECT_EQ(r.errors()[0].jsonPath, "");
  EXPECT_EQ(r.errors()[0].text(), dataPath("AudioManager") + ": file not found");
}

TEST_F(DataAssetsTest, FailuresAreNotCached) {
  DataAssets assets(content_);
  ASSERT_FALSE(assets.load("Heroes").ok());
  // The same DataAssets has already failed on this name, so a remembered failure would show up as
  // a second refusal.
  write("data/Heroes.json", "[]");
  EXPECT_TRUE(assets.load("Heroes").ok());
}

TEST_F(DataAssetsTest, DirectoryInPlaceOfTheFileIsRefused) {
  // The path exists and ends in .json, so a check for existence alone would let it through.
  fs::create_directories(content_ / "data/Odd.json");
  DataAssets assets(content_);
  auto r = assets.load("Odd");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.errors()[0].reason, "not a regular file");
}

struct MalformedCase {
  const char* name;
  // A string_view keeps its own length, which the NulByte case needs: a plain C string would end
  // at the NUL.
  std::string_view text;
  const char* start;  // the reason must begin with this
};

class DataAssetsMalformed : public DataAssetsTest,
                            public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(DataAssetsMalformed, ReportsLineColumnAndByte) {
  write("data/Broken.json", std::string(GetParam().text));
  DataAssets assets(content_);
  auto r = assets.load("Broken");
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(r.errors().size(), 1u);
  EXPECT_EQ(r.errors()[0].file, dataPath("Broken"));
  EXPECT_TRUE(r.errors()[0].reason.starts_with(GetParam().start)) << r.errors()[0].reason;
}

const MalformedCase kMalformed[] = {
    {"BadLiteralOnLine3", "{\n  \"a\": 1,\n  \"b\": tru\n}",
     "malformed JSON at line 3, column 11 (byte 22): syntax error"},
    {"MissingColon", "{\"a\" 1}", "malformed JSON at line 1, column 6 (byte 5): syntax error"},
    {"Unterminated", "[1, 2", "malformed JSON at line 1, column 6 (byte 5): syntax error"},
    {"Empty", "", "malformed JSON at line 1, column 1 (byte 0): syntax error"},
    {"TrailingText", "{}\nx", "malformed JSON at line 2, column 1 (byte 3): syntax error"},
    {"Comment", "// note\n{}", "malformed JSON at line 1, column 1 (byte 0): syntax error"},
    // Whatever follows a NUL byte would otherwise be dropped without a word.
    {"NulByte",
     {"{\"a\": 1}\n\0{\"b\"", 14},
     "malformed JSON at line 2, column 1 (byte 9): a NUL byte"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataAssetsMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataAssetsTest, UnsafeNamesAreRefusedBeforeAnyFileIsRead) {
  // Each of these would reach a real, valid file if it were joined into a path.
  write("x.json", "{}");
  write("data/a.b.json", "{}");
  fs::create_directories(content_ / "data/a");
  write("data/a/b.json", "{}");
  DataAssets assets(content_);
  // The explicit length 3 keeps the NUL inside "x\0y". The 65 letters are one more than the
  // longest name the next test accepts.
  const std::string unsafe[] = {"../x",   "/etc/passwd",
                                "a/b",    "..",
                                ".",      "",
                                "a.b",    "a b",
                                "a\\b",   "~",
                                "name\n", std::string("x\0y", 3),
                                "刺客",   std::string(65, 'a')};
  for (const std::string& name : unsafe) {
    EXPECT_FALSE(DataAssets::isValidName(name)) << name;
    auto r = assets.load(name);
    ASSERT_FALSE(r.ok()) << name;
    ASSERT_EQ(r.errors().size(), 1u);
    // A refused name is reported as it was given, whereas a missing file is reported by its full
    // path.
    EXPECT_EQ(r.errors()[0].file, name);
    EXPECT_TRUE(r.errors()[0].reason.starts_with("invalid data asset name")) << name;
  }
}

TEST_F(DataAssetsTest, SafeNamesOfEveryAllowedCharacterLoad) {
  const std::string names[] = {"Level-01_b", "z", std::string(64, 'Q')};
  for (const std::string& name : names) write("data/" + name + ".json", "{\"ok\": true}");
  DataAssets assets(content_);
  for (const std::string& name : names) {
    EXPECT_TRUE(DataAssets::isValidName(name)) << name;
    EXPECT_TRUE(assets.load(name).ok()) << name;
  }
}

TEST_F(DataAssetsTest, ReadTakesTheAssetWholeOrNotAtAll) {
  write("data/Lottery.json", R"({"prizes": [{"coins": 10}, {"coins": -5}, {"coins": 30}]})");
  write("data/Shop.json", R"({"prizes": [{"coins": 10}, {"coins": 30}]})");
  DataAssets assets(content_);
  // The lambda returns a vector even when an item is bad; read must drop it once the reader holds
  // an error, so the two valid prizes in Lottery do not get out.
  auto readPrizes = [](JsonReader& r) {
    std::vector<int> coins;
    r.array("prizes", [&](JsonReader& p) { coins.push_back(p.requireInt("coins", 0, 1000)); });
    return coins;
  };

  auto bad = assets.read("Lottery", readPrizes);
  ASSERT_FALSE(bad.ok());
  ASSERT_EQ(bad.errors().size(), 1u);
  EXPECT_EQ(bad.errors()[0].text(),
            dataPath("Lottery") + ": /prizes/1/coins: value -5 is outside [0, 1000]");

  auto good = assets.read("Shop", readPrizes);
  ASSERT_TRUE(good.ok()) << good.errorText();
  EXPECT_EQ(*good, (std::vector<int>{10, 30}));

  auto missing = assets.read("Nothing", readPrizes);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.errors()[0].reason, "file not found");
}

TEST(JsonFile, OversizedFileIsRefusedWithoutParsing) {
  const TempDir dir;
  const fs::path file = dir / "big.json";
  { std::ofstream(file) << "[]"; }
  // One byte over the limit. The grown file is no longer plain "[]", so a size reason rather than
  // a syntax error shows that the size is checked first.
  fs::resize_file(file, kMaxJsonFileBytes + 1);  // sparse: costs no disk
  auto r = loadJsonFile(file);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.errors()[0].reason.find("more than the") != std::string::npos);
}

}  // namespace
}  // namespace eng
