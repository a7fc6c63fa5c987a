# The game's resource archive: every file under content/archive/ goes into
# build/game/demo.HRF, named by its path inside that folder (upper-cased).
if(TARGET hrfpack)
  file(GLOB_RECURSE ov_archive_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/archive/*)
  add_custom_command(OUTPUT ${OV_GAME_DIR}/demo.HRF
    COMMAND hrfpack -o ${OV_GAME_DIR}/demo.HRF -r ${CMAKE_SOURCE_DIR}/content/archive
    DEPENDS hrfpack ${ov_archive_files}
    COMMENT "Packing demo.HRF"
    VERBATIM)
  add_custom_target(game_archive ALL DEPENDS ${OV_GAME_DIR}/demo.HRF)
  add_dependencies(ostravelle game_archive)
endif()
