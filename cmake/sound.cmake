# Sound effects and music of the game folder: every recipe in
# content/sound/NAME.wav.txt becomes build/game/NAME.wav through wavgen.
add_executable(wavgen tools/wavgen.cpp)
set_target_properties(wavgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
file(GLOB ov_sound_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sound/*.wav.txt)
set(ov_sound_outputs)
foreach(recipe ${ov_sound_recipes})
  get_filename_component(name ${recipe} NAME)
  string(REGEX REPLACE "\\.txt$" "" wav ${name})
  add_custom_command(OUTPUT ${OV_GAME_DIR}/${wav}
    COMMAND wavgen ${recipe} ${OV_GAME_DIR}/${wav}
    DEPENDS wavgen ${recipe})
  list(APPEND ov_sound_outputs ${OV_GAME_DIR}/${wav})
endforeach()
add_custom_target(game_sounds ALL DEPENDS ${ov_sound_outputs})
add_dependencies(ostravelle game_sounds)

# Whether a sound device opens here, as the game opens it (run.sh asks).
add_executable(soundprobe tools/soundprobe.cpp src/platform/plat_sound.cpp src/platform/plat_event.cpp)
target_include_directories(soundprobe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(soundprobe PRIVATE PkgConfig::SDL2 Threads::Threads)
set_target_properties(soundprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
