# What `cmake --install` puts where: the layout of the Debian package (scripts/package
# installs into a staging root and builds the .deb from it).
#
#   /usr/games/quietus                            the game
#   /usr/share/games/quietus/                     content/ (data, templates, scenes, ui, ...)
#   /usr/lib/games/quietus/navmesh/               the stages' baked navigation tiles
#   /usr/share/applications/quietus.desktop       the menu entry
#   /usr/share/icons/hicolor/NxN/apps/quietus.png the icon, drawn by quietus_icon
#   /usr/share/man/man6/quietus.6.gz              the manual page
#   /usr/share/doc/quietus/                       copyright, changelog
#
# The binary finds the content beside itself (app/content_path.h), so an unpacked copy
# under any root plays as well as the installed one.
set(QUIETUS_INSTALLED_CONTENT "/usr/share/games/quietus")
set(QUIETUS_INSTALLED_NAVMESH "/usr/lib/games/quietus/navmesh")
target_compile_definitions(quietus_app PRIVATE
  QUIETUS_INSTALLED_CONTENT="${QUIETUS_INSTALLED_CONTENT}"
  QUIETUS_INSTALLED_NAVMESH="${QUIETUS_INSTALLED_NAVMESH}")

add_executable(quietus_icon src/app/tools/icon_main.cpp)
target_link_libraries(quietus_icon PRIVATE quietus_app)
set(QUIETUS_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${QUIETUS_ICON_DIR}/.drawn
  COMMAND quietus_icon ${QUIETUS_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUIETUS_ICON_DIR}/.drawn
  DEPENDS quietus_icon
  COMMENT "Drawing the icon at every size")
add_custom_target(quietus_icons DEPENDS ${QUIETUS_ICON_DIR}/.drawn)

install(TARGETS quietus RUNTIME DESTINATION games)
install(DIRECTORY content/ DESTINATION share/games/quietus PATTERN README.md EXCLUDE)
install(DIRECTORY ${QUIETUS_NAVMESH_DIR}/ DESTINATION lib/games/quietus/navmesh
  PATTERN .baked EXCLUDE PATTERN *.part EXCLUDE)
install(FILES packaging/quietus.desktop DESTINATION share/applications)
install(DIRECTORY ${QUIETUS_ICON_DIR}/ DESTINATION share/icons/hicolor PATTERN .drawn EXCLUDE)
