// The content folder is found from where the binary lies, so the game plays from its build
// tree, installed under /usr, or unpacked into any root, whatever folder it is started in.
#include "app/content_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/icon_art.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ContentPathTest, TheFolderComesFromWhereTheBinaryLies) {
  struct Case {
    const char* what;
    const char* binary;              // relative to the temporary root
    std::vector<const char*> files;  // made under the root
    const char* expected;            // "BUILT", "INSTALLED" or a path under the root
  };
  const Case cases[] = {
      {"a build tree uses the content it was built from, even beside an installed copy",
       "build/quietus",
       {"build/CMakeCache.txt", "share/games/quietus/data/x.json"},
       "BUILT"},
      {"an unpacked package uses the content beside it",
       "root/usr/games/quietus",
       {"root/usr/share/games/quietus/data/LevelSceneNames.json"},
       "root/usr/share/games/quietus"},
      {"a folder without data/ beside it is not content",
       "root/usr/games/quietus",
       {"root/usr/share/games/quietus/README.md", "installed/data/x.json"},
       "INSTALLED"},
      {"a copied binary with nothing beside it falls back to the installed folder",
       "somewhere/quietus",
       {"installed/data/x.json"},
       "INSTALLED"},
      {"with no installed folder either, the build's own folder is named",
       "somewhere/quietus",
       {},
       "BUILT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    for (const char* f : c.files) root.write(f, "{}");
    const std::string built = root.pathOf("source/content");
    const std::string installed = root.pathOf("installed");
    const std::string expected = std::string(c.expected) == "BUILT"       ? built
                                 : std::string(c.expected) == "INSTALLED" ? installed
                                                                          : root.pathOf(c.expected);
    EXPECT_EQ(findContentDir(root / c.binary, built, installed), expected);
  }
}

TEST(ContentPathTest, AnUnknownBinaryPathUsesTheInstalledThenTheBuiltFolder) {
  TempDir root;
  EXPECT_EQ(findContentDir({}, "built", root.pathOf("installed")), "built");
  root.write("installed/data/x.json", "{}");
  EXPECT_EQ(findContentDir({}, "built", root.pathOf("installed")), root.pathOf("installed"));
}

// Baked navigation tiles belong to the content the binary ships: any other folder gets
// none, so its stages build their meshes at load.
TEST(ContentPathTest, BakedMeshesAreFoundForTheShippedContentOnly) {
  struct Case {
    const char* what;
    const char* binary;    // relative to the temporary root
    const char* content;   // the content folder in use, relative to the root
    const char* expected;  // "BAKED" (the package's folder), "" or a path under the root
  };
  const Case cases[] = {
      {"a build tree's own content", "build/quietus", "source/content", "build/navmesh"},
      {"a build tree's content spelt another way", "build/quietus", "source/tests/../content",
       "build/navmesh"},
      {"a build tree with --content elsewhere", "build/quietus", "mine", ""},
      {"an unpacked package's content", "root/usr/games/quietus", "root/usr/share/games/quietus",
       "root/usr/lib/games/quietus/navmesh"},
      {"an unpacked package with --content elsewhere", "root/usr/games/quietus", "mine", ""},
      {"a copied binary on the installed content", "somewhere/quietus", "installed", "BAKED"},
      {"a copied binary on other content", "somewhere/quietus", "mine", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    for (const char* f :
         {"build/CMakeCache.txt", "source/content/data/x.json", "source/tests/x.txt",
          "root/usr/share/games/quietus/data/x.json", "installed/data/x.json", "mine/data/x.json"})
      root.write(f, "{}");
    const std::string expected = std::string(c.expected) == "BAKED" ? "/baked"
                                 : *c.expected == 0                 ? std::string()
                                                                    : root.pathOf(c.expected);
    EXPECT_EQ(findBakedNavDir(root / c.binary, root.pathOf(c.content),
                              root.pathOf("source/content"), root.pathOf("installed"), "/baked"),
              expected);
  }
}

// The icon is the desktop menu's picture of the game at every theme size: an opaque tile
// with transparent rounded corners, the assassin's black and the scarf's red on it.
TEST(IconArtTest, EverySizeIsATileWithRoundedCornersAndTheAssassinOnIt) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const eng::RgbaImage icon = drawIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // At 16 px the rounding covers a corner pixel a little: "mostly see-through".
    EXPECT_LT(icon.at(0, 0) & 0xff, 32u) << "a corner is transparent";
    EXPECT_LT(icon.at(size - 1, size - 1) & 0xff, 32u);
    EXPECT_EQ(icon.at(size / 2, 1) & 0xff, 0xffu) << "the top edge's middle is the tile";
    int red = 0, black = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t p = icon.at(x, y);
        const int r = p >> 24, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
        if (r > 170 && g < 60 && b < 60) ++red;
        if (r < 30 && g < 30 && b < 30 && (p & 0xff) == 0xff) ++black;
      }
    }
    EXPECT_GT(black, size * size / 10) << "the assassin's cloak";
    EXPECT_GT(red, size * size / 200) << "the scarf";
  }
}

}  // namespace
