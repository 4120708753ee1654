# ctest engine_layers_catch_wrong_includes: the floor check run on a small tree of
# wrong includes must name each one with its file and line, and stay quiet on the
# right ones, so a passing engine_layers means something.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P check_layers_selftest.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/engine_layers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)

set(tree ${WORK_DIR}/engine)
file(REMOVE_RECURSE ${tree})

# file | its text | the finding expected on line 2 ("" when none)
set(cases
  "physics/good.cpp|#include \"engine/physics/body_id.h\"\n#include <btBulletDynamicsCommon.h>\n#include \"engine/core/log.h\"\n|"
  "render/window.cpp|// opens the window\n#include <SDL2/SDL.h>\n|"
  "physics/sideways.cpp|#include \"engine/core/log.h\"\n#include \"engine/render/camera.h\"\n|engine/physics may not include engine/render (it may use: core)"
  "core/upward.h|#pragma once\n#include \"engine/ui/canvas.h\"\n|engine/core may not include engine/ui (it may use: none)"
  "audio/up_a_floor.cpp|#include \"engine/assets/json_reader.h\"\n  #  include \"engine/vision/patrol.h\"\n|engine/audio may not include engine/vision (it may use: assets, core)"
  "nav/leak.h|#pragma once\n#include <DetourNavMesh.h>\n|<DetourNavMesh.h> in a header leaks engine/nav's library to its users"
  "vision/borrow.cpp|#include <cmath>\n#include <btBulletDynamicsCommon.h>\n|<btBulletDynamicsCommon.h> belongs to engine/physics"
  "store/raw.cpp|#include <fcntl.h>\n#include <SDL2/SDL.h>\n|<SDL2/SDL.h> belongs to engine/render"
  "ui/game.cpp|#include \"engine/ui/canvas.h\"\n#include \"game/services/tool.h\"\n|the engine never includes the game or the app"
)

set(failures "")
set(expected_count 1)  # the folder without a row, below
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(LENGTH parts n)
  set(expect "")
  if(n GREATER 2)
    list(GET parts 2 expect)
  endif()
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${tree}/${name} "${text}")
  if(NOT expect STREQUAL "")
    math(EXPR expected_count "${expected_count} + 1")
  endif()
endforeach()
file(WRITE ${tree}/extra/thing.cpp "#include \"engine/core/log.h\"\n")

engine_layer_violations(${tree} found)
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(LENGTH parts n)
  set(hits "")
  foreach(f ${found})
    string(FIND "${f}" "${tree}/${name}:" at)
    if(at EQUAL 0)
      list(APPEND hits "${f}")
    endif()
  endforeach()
  set(expect "")
  if(n GREATER 2)
    list(GET parts 2 expect)
  endif()
  if(NOT expect STREQUAL "")
    string(FIND "${hits}" "${tree}/${name}:2: ${expect}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: expected \"${name}:2: ${expect}\", found \"${hits}\"")
    endif()
  elseif(hits)
    list(APPEND failures "${name}: expected no finding, found \"${hits}\"")
  endif()
endforeach()
string(FIND "${found}" "${tree}/extra: folder has no row" at)
if(at LESS 0)
  list(APPEND failures "extra/: a folder without a row was not reported")
endif()
list(LENGTH found found_count)
if(NOT found_count EQUAL expected_count)
  list(APPEND failures "expected ${expected_count} findings, got ${found_count}: ${found}")
endif()

# The table itself: an edge that does not go down a floor, and one to nowhere.
function(check_bad_table out)
  set(ENGINE_LAYERS "")
  engine_layer(core 0 USES ui)
  engine_layer(ui 1 USES core lights)
  engine_layer_table_errors(errors)
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()
check_bad_table(table_errors)
foreach(expect "core (floor 0) uses ui (floor 1), but uses must go down a floor" "ui uses unknown folder lights")
  string(FIND "${table_errors}" "${expect}" at)
  if(at LESS 0)
    list(APPEND failures "table: expected \"${expect}\", found \"${table_errors}\"")
  endif()
endforeach()
engine_layer_table_errors(real_table_errors)
if(real_table_errors)
  list(APPEND failures "the real table: ${real_table_errors}")
endif()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "the floor check names all ${expected_count} wrong includes and no right one")
