#pragma once
// Where the game's content folder is when the command line names none.
//
// The same binary runs from a build tree (next to CMakeCache.txt: the content of the
// source tree it was built from), installed by the package (/usr/games/quietus with its
// content in /usr/share/games/quietus) and unpacked into any other root (ROOT/usr/games
// beside ROOT/usr/share/games/quietus), so the folder is found from where the binary
// itself lies, not from the working folder the player started it in.
#include <filesystem>
#include <string>

// The content folder for a binary at `exe` (an absolute path; empty when unknown):
//   1. in a build tree (CMakeCache.txt beside the binary): `builtFrom`, the source tree's
//      content the build was configured with;
//   2. EXE_DIR/../share/games/quietus, when it holds data/ (installed or unpacked);
//   3. `installed` (the package's folder), when it holds data/;
//   4. else `builtFrom`, so a failing start names a folder the error can point at.
std::string findContentDir(const std::filesystem::path& exe, const std::string& builtFrom,
                           const std::string& installed);

// The folder of baked navigation tiles (engine/nav/nav_bake.h) for the content folder
// `content`, or empty when that content has none: only the content this binary ships
// was baked with it, and any other folder (--content DIR) builds its meshes at load.
//   1. in a build tree (CMakeCache.txt beside the binary), for `builtFrom`: EXE_DIR/navmesh
//      (the build writes it there);
//   2. for EXE_DIR/../share/games/quietus: EXE_DIR/../lib/games/quietus/navmesh;
//   3. for `installed`: `installedBaked`.
// Folders are compared as the files they name, so two spellings of one folder match.
std::string findBakedNavDir(const std::filesystem::path& exe, const std::string& content,
                            const std::string& builtFrom, const std::string& installed,
                            const std::string& installedBaked);

// The running binary's own path (/proc/self/exe), or empty where the system has none.
std::filesystem::path runningExecutable();

// findContentDir for this binary with the folders compiled in.
std::string defaultContentDir();
// findBakedNavDir for this binary with the folders compiled in.
std::string defaultBakedNavDir(const std::string& content);
