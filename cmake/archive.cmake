# The game's resource archive: every file under content/archive/ goes into
# build/game/demo.HRF, named by its path inside that folder (upper-cased).
# The images texgen makes from content/tex/ go in beside them, and the
# toolkit's catalogue, atlases and build files (cmake/ui_tools.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/office_content.cmake)
if(TARGET hrfpack)
  file(GLOB_RECURSE ov_archive_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/archive/*)
  file(GLOB ov_tex_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tex/*.tex)
  set(OV_TEX_DIR ${CMAKE_BINARY_DIR}/tex)
  add_custom_command(OUTPUT ${OV_TEX_DIR}/.made
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${OV_TEX_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OV_TEX_DIR}
    COMMAND texgen ${ov_tex_recipes} -o ${OV_TEX_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${OV_TEX_DIR}/.made
    DEPENDS texgen ${ov_tex_recipes}
    COMMENT "Making the images"
    VERBATIM)
  add_custom_command(OUTPUT ${OV_GAME_DIR}/demo.HRF
    COMMAND hrfpack -o ${OV_GAME_DIR}/demo.HRF -r ${CMAKE_SOURCE_DIR}/content/archive -r ${OV_TEX_DIR}
            -r ${OV_UI_DIR} -r ${OV_OFFICE_DIR}/models -r ${OV_OFFICE_DIR}/characters
    DEPENDS hrfpack ${ov_archive_files} ${OV_TEX_DIR}/.made ${OV_UI_DIR}/.made ${OV_OFFICE_DIR}/.made
    COMMENT "Packing demo.HRF"
    VERBATIM)
  add_custom_target(game_archive ALL DEPENDS ${OV_GAME_DIR}/demo.HRF)
  add_dependencies(ostravelle game_archive)
endif()
