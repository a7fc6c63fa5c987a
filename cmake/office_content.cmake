# The office content tool: content/office/ (shapes.txt and offices/*.office)
# into every object and building model (packed into demo.HRF from
# build/office/models) and the layouts and workspace lists (copied into
# the game folder).
add_executable(officegen tools/officegen/officegen.cpp tools/officegen/officegen_check.cpp)
target_link_libraries(officegen PRIVATE ovcore)
set_target_properties(officegen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB_RECURSE ov_office_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/office/*)
set(OV_OFFICE_DIR ${CMAKE_BINARY_DIR}/office)
add_custom_command(OUTPUT ${OV_OFFICE_DIR}/.made
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OV_OFFICE_DIR}
  COMMAND officegen --src ${CMAKE_SOURCE_DIR}/content/office --out ${OV_OFFICE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${OV_OFFICE_DIR}/game ${OV_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${OV_OFFICE_DIR}/.made
  DEPENDS officegen ${ov_office_sources}
  COMMENT "Making the office models and layouts"
  VERBATIM)
add_custom_target(office_content ALL DEPENDS ${OV_OFFICE_DIR}/.made)
add_dependencies(ostravelle office_content)
