# The engine's floors, written once. CMakeLists.txt makes one static library per
# row and links it PRIVATE to exactly the folders the row names, so an #include of
# any other engine folder fails to compile; tests/engine/layers/check_layers.cmake
# reads the same rows to name the file and line of a wrong include.
#
#   engine_layer(<folder> <floor>
#                [USES <folder>...]        engine folders it may include, each on a lower floor
#                [PUBLIC_LIBS <target>...] vocabulary libraries its headers use (glm, json)
#                [LIBS <target>...]        third-party libraries only this folder links
#                [HIDES <regex>])          headers of those libraries: only this folder's
#                                          .cpp files include them, its headers never do
#
# Floors: core at the ground; the subsystems that need only core above it; render
# and the bridges that draw on the canvas above those; then what attaches meshes
# (vision, tween, fx, assets); audio, which reads its recipes through assets, on top.

set(ENGINE_LAYERS "")

function(engine_layer folder floor)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "HIDES" "USES;PUBLIC_LIBS;LIBS")
  set(ENGINE_LAYERS ${ENGINE_LAYERS} ${folder} PARENT_SCOPE)
  set(ENGINE_LAYER_${folder}_FLOOR ${floor} PARENT_SCOPE)
  set(ENGINE_LAYER_${folder}_USES "${ARG_USES}" PARENT_SCOPE)
  set(ENGINE_LAYER_${folder}_PUBLIC_LIBS "${ARG_PUBLIC_LIBS}" PARENT_SCOPE)
  set(ENGINE_LAYER_${folder}_LIBS "${ARG_LIBS}" PARENT_SCOPE)
  set(ENGINE_LAYER_${folder}_HIDES "${ARG_HIDES}" PARENT_SCOPE)
endfunction()

# Objects, components, transforms, the world and its loop, timed sequences.
engine_layer(core 0 PUBLIC_LIBS glm::glm)

engine_layer(physics 1 USES core LIBS bullet::bullet HIDES "^(bt[A-Z]|Bullet|LinearMath)")
engine_layer(nav 1 USES core LIBS recast::Recast recast::Detour HIDES "^(Recast|Detour)")
engine_layer(store 1 USES core LIBS SQLite::SQLite3 HIDES "^sqlite3")
engine_layer(anim 1 USES core)
engine_layer(ui 1 USES core)

engine_layer(render 2 USES core ui
  LIBS SDL2::SDL2 SDL2_ttf::SDL2_ttf quietus::gl PkgConfig::STB ZLIB::ZLIB
  HIDES "^(SDL2/|epoxy/|GL/|GLES3/|stb_|zlib\\.h$)")
engine_layer(host 2 USES core ui LIBS Threads::Threads)
engine_layer(input 2 USES core ui)

engine_layer(vision 3 USES core nav physics render)
engine_layer(tween 3 USES core render ui)
engine_layer(fx 3 USES core render ui)
engine_layer(assets 3 USES core nav physics render ui PUBLIC_LIBS nlohmann_json::nlohmann_json)

# The 2D skeletons drawn on the canvas; their files are read through assets.
engine_layer(skeleton 4 USES assets core ui PUBLIC_LIBS nlohmann_json::nlohmann_json)

engine_layer(audio 4 USES assets core
  PUBLIC_LIBS nlohmann_json::nlohmann_json
  LIBS SDL2::SDL2 SDL2_mixer::SDL2_mixer
  HIDES "^SDL(_mixer)?\\.h$")
