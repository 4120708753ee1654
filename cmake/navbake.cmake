# The shipped stages' navigation tiles, made at build time (engine/nav/nav_bake.h):
# quietus_navbake runs Recast over every stage of content/ into build/navmesh/NAME.nav,
# again whenever a content file or the tool itself changes. The game adopts a tile whose
# stamp matches the stage and builds the mesh at load otherwise, so a stale folder costs
# time, never a different game. The browser build has no native tool to run and builds
# its meshes at load.
add_executable(quietus_navbake src/app/tools/navbake_main.cpp)
target_link_libraries(quietus_navbake PRIVATE quietus_app)
set(QUIETUS_NAVMESH_DIR ${CMAKE_BINARY_DIR}/navmesh)
file(GLOB_RECURSE QUIETUS_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json)
add_custom_command(OUTPUT ${QUIETUS_NAVMESH_DIR}/.baked
  COMMAND quietus_navbake ${QUIETUS_BUILT_IN_CONTENT} ${QUIETUS_NAVMESH_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUIETUS_NAVMESH_DIR}/.baked
  DEPENDS quietus_navbake ${QUIETUS_CONTENT_FILES}
  COMMENT "Baking the stages' navigation meshes")
add_custom_target(quietus_navmesh ALL DEPENDS ${QUIETUS_NAVMESH_DIR}/.baked)
