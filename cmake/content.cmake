# Loose files of the game folder: everything under content/game/ is copied
# into build/game/ as it stands.
file(GLOB_RECURSE ov_loose_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/content/game
     ${CMAKE_SOURCE_DIR}/content/game/*)
set(ov_loose_outputs)
foreach(f ${ov_loose_files})
  add_custom_command(OUTPUT ${OV_GAME_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/content/game/${f} ${OV_GAME_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/content/game/${f})
  list(APPEND ov_loose_outputs ${OV_GAME_DIR}/${f})
endforeach()
add_custom_target(game_loose_files ALL DEPENDS ${ov_loose_outputs})
add_dependencies(ostravelle game_loose_files)

# The resource archive (built by the packer in tools/).
include(${CMAKE_SOURCE_DIR}/cmake/archive.cmake OPTIONAL)
