#pragma once
// Navigation tiles made ahead of time: the build runs Recast over each shipped stage
// once (tools/navbake_main.cpp) and a load adopts the tile instead of building it,
// which is most of a stage load's cost.
//
// A baked file carries a stamp of everything that shapes its tile: the file format,
// Detour's tile version, every build setting and the whole build input (each vertex,
// index, surface and obstacle, bit for bit). A load passes the input and settings it
// would build from; the tile is used only when they match the stamp exactly, so a
// stage edited after the bake, other settings or another format all fall back to a
// build. A file that is short, long or fails its checksum is refused the same way.
//
// File layout (native byte order; a tile is not portable between byte orders anyway):
//   8 bytes   "QNAVTILE"
//   u32       kBakedNavFormat
//   u32       stamp size S, u32 tile size T
//   u64       FNV-1a 64 of the stamp and the tile
//   S bytes   stamp (navBuildStamp)
//   T bytes   Detour tile (NavMesh::buildTileData)
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/result.h"
#include "engine/nav/nav_build_input.h"
#include "engine/nav/nav_mesh.h"

namespace eng {

// Raised whenever the layout above, the stamp's contents or the build code that turns
// an input into a tile (nav_mesh.cpp) changes meaning.
inline constexpr std::uint32_t kBakedNavFormat = 1;

// The bytes that say what a tile is built from: format, Detour's version, `settings`
// and `input`, each value by its bits.
std::vector<unsigned char> navBuildStamp(const NavBuildInput& input,
                                         const NavBuildSettings& settings);

// The whole baked file for `tile`, built from `input` and `settings`.
std::vector<unsigned char> encodeBakedNav(const NavBuildInput& input,
                                          const NavBuildSettings& settings,
                                          const std::vector<unsigned char>& tile);
// The tile of a baked file, when its stamp is that of `input` and `settings`; else the
// reason it cannot stand in for a build (one clause for a log line).
Result<std::vector<unsigned char>> decodeBakedNav(const std::vector<unsigned char>& file,
                                                  const NavBuildInput& input,
                                                  const NavBuildSettings& settings);

// Builds the tile of `input` and writes its baked file at `path` (through a temporary
// file beside it, so a reader never sees half a file).
Status writeBakedNav(const std::filesystem::path& path, const NavBuildInput& input,
                     const NavBuildSettings& settings);
// `mesh` from the baked file at `path` (read whole, checked against `input` and
// `settings`, adopted): ok, or why the file cannot stand in for a build, the mesh then
// left unbuilt.
Status loadBakedNav(const std::filesystem::path& path, const NavBuildInput& input,
                    const NavBuildSettings& settings, NavMesh& mesh);

}  // namespace eng
