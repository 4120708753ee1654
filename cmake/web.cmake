# The browser build's libraries and page (included by CMakeLists.txt under Emscripten).
#
# scripts/web builds every library from its Debian source package into one prefix
# (QUIETUS_WEB_PREFIX: lib/*.a, include/, the CMake config packages SDL2 and its
# companions install) and links the header-only ones (glm, nlohmann-json, stb) from
# Debian's -dev packages into its include folder. This file makes the same targets
# the desktop build finds, so everything below CMakeLists.txt's dependency block is
# the same for both.
if(NOT QUIETUS_WEB_PREFIX)
  message(FATAL_ERROR "the browser build is made by scripts/web (QUIETUS_WEB_PREFIX is not set)")
endif()
set(P ${QUIETUS_WEB_PREFIX})
set(QUIETUS_BUILT_IN_CONTENT /content)

# Exceptions stay on: the game's loaders turn a bad file's exception into a clear error.
# They are emscripten's JavaScript ones. WebAssembly's own (-fwasm-exceptions) would
# spare the JavaScript trampoline of every call that may throw past a destructor, but
# they run the destructors of the stack that the frame loop leaves in the browser
# (emscripten_set_main_loop ends main by a JavaScript exception, web/frame_loop_web.cpp),
# and with them the game in the canvas.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(quietus_web_lib name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LIBS;INCLUDES;LINK")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${ARG_LIBS})
    if(NOT EXISTS ${P}/lib/lib${l}.a)
      message(FATAL_ERROR "${P}/lib/lib${l}.a is missing: run scripts/web")
    endif()
    list(APPEND libs ${P}/lib/lib${l}.a)
  endforeach()
  set(incs ${P}/include)
  foreach(i ${ARG_INCLUDES})
    list(APPEND incs ${P}/include/${i})
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_LINK_LIBRARIES "${libs};${ARG_LINK}")
endfunction()

# SDL2 and its companions, static. SDL2main is not wanted: the page calls main itself.
quietus_web_lib(SDL2::SDL2 LIBS SDL2 INCLUDES SDL2)
quietus_web_lib(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf freetype LINK SDL2::SDL2)
quietus_web_lib(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer LINK SDL2::SDL2)
quietus_web_lib(SQLite::SQLite3 LIBS sqlite3)
quietus_web_lib(ZLIB::ZLIB LIBS z)
quietus_web_lib(glm::glm)
quietus_web_lib(nlohmann_json::nlohmann_json)
quietus_web_lib(PkgConfig::STB INCLUDES stb)
quietus_web_lib(Threads::Threads)
set(BULLET_INCLUDE_DIRS ${P}/include/bullet)
set(BULLET_LIBRARIES ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a
  ${P}/lib/libLinearMath.a)
# WebGL 2 (OpenGL ES 3.0) and nothing older.
add_library(quietus::gl INTERFACE IMPORTED)
target_link_options(quietus::gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
list(APPEND CMAKE_FIND_ROOT_PATH ${P})
# Recast/Detour are found by CMakeLists.txt's find_path and find_library, whose answers
# the cache would keep when the prefix changes (scripts/web keys it by its recipes):
# they are the prefix's, always.
set(RECAST_INCLUDE_DIR ${P}/include/recastnavigation CACHE PATH "" FORCE)
foreach(lib Recast Detour DetourCrowd)
  set(${lib}_LIBRARY ${P}/lib/lib${lib}.a CACHE FILEPATH "" FORCE)
endforeach()

# The page: quietus.js and quietus.wasm beside web/index.html, and quietus.data with
# the content folder and the font subset (QUIETUS_WEB_FONT), mounted where the desktop
# build looks for them.
function(quietus_web_site target)
  if(NOT QUIETUS_WEB_FONT)
    message(FATAL_ERROR "QUIETUS_WEB_FONT (the font subset scripts/web makes) is not set")
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
    # The page's question to the game in the canvas (web/page_bridge_web.cpp); naming it
    # keeps its object in the link, since nothing in the game calls it.
    "-sEXPORTED_FUNCTIONS=['_main','_quietus_dump']"
    --js-library ${CMAKE_SOURCE_DIR}/web/quietus_lib.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${QUIETUS_WEB_FONT}@/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUIETUS_WEB_FONT}
    ${CMAKE_SOURCE_DIR}/web/quietus_lib.js)
endfunction()
