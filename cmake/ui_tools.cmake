# The widget toolkit's content tools: catalogc makes the image catalogue
# "Icons.hui" (packing texgen's images into atlases), huic makes the ".hui"
# build files from content/ui/*.hui.txt.  Their output goes into the
# archive beside texgen's images.
add_executable(catalogc tools/catalogc.cpp src/hmui/hui_format.cpp)
target_include_directories(catalogc PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
add_executable(huic tools/huic.cpp src/hmui/hui_format.cpp src/platform/plat_font.cpp)
target_include_directories(huic PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(huic PRIVATE Freetype::Freetype)
set_target_properties(catalogc huic PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(OV_UI_DIR ${CMAKE_BINARY_DIR}/ui)
set(OV_TEX_DIR ${CMAKE_BINARY_DIR}/tex)
file(GLOB ov_tex_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tex/*.tex)
file(GLOB ov_hui_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/ui/*.hui.txt)
set(ov_hui_commands)
foreach(src ${ov_hui_sources})
  get_filename_component(name ${src} NAME)
  string(REGEX REPLACE "\\.txt$" "" name ${name})
  list(APPEND ov_hui_commands COMMAND huic --catalog ${OV_UI_DIR}/Icons.hui ${src} -o ${OV_UI_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${OV_UI_DIR}/.made
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OV_UI_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OV_UI_DIR}
  COMMAND catalogc ${CMAKE_SOURCE_DIR}/content/ui/Icons.cat -i ${OV_TEX_DIR} -o ${OV_UI_DIR}
  ${ov_hui_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${OV_UI_DIR}/.made
  DEPENDS catalogc huic ${OV_TEX_DIR}/.made ${CMAKE_SOURCE_DIR}/content/ui/Icons.cat ${ov_hui_sources}
  COMMENT "Making the catalogue and the build files"
  VERBATIM)
add_custom_target(ui_content ALL DEPENDS ${OV_UI_DIR}/.made)

# The control scenes against their recorded callback logs, the demo build
# file through the compiler and back.
if(OV_TESTS)
  enable_testing()
  set(ov_ui_env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;OV_MSGBOX=stderr;OV_CLOCK_STEP_MS=10")
  set(ov_hmui_tests ${CMAKE_SOURCE_DIR}/tests/hmui)
  foreach(run "controls|--scene controls" "thumbcap|--scene controls" "modal|--scene modal" "dialog|--hui ${OV_UI_DIR}/demo.hui --shot out/d.tga")
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 name)
    list(GET run 1 args)
    add_test(NAME UiControls.Script_${name}
      COMMAND sh -c "mkdir -p testwork/ui-${name} && cd testwork/ui-${name} && ../../tools/ui_smoke ${args} --script ${ov_hmui_tests}/${name}.script | diff - ${ov_hmui_tests}/${name}.expected"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(UiControls.Script_${name} PROPERTIES ENVIRONMENT "${ov_ui_env}")
  endforeach()
  add_test(NAME HuicErrors.DemoRoundTripPrintsNothing
    COMMAND sh -c "mkdir -p testwork/huic-demo && tools/huic ${CMAKE_SOURCE_DIR}/content/ui/demo.hui.txt -o testwork/huic-demo/d.hui && tools/huic --dump testwork/huic-demo/d.hui | diff - ${CMAKE_SOURCE_DIR}/content/ui/demo.hui.txt"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
