# Tools of the content pipeline: the archive packer and the archive lister.
# They build the decoder from src/base themselves and need no game library.
set(OV_TOOLS_DIR ${CMAKE_BINARY_DIR}/tools)

add_executable(hrfpack tools/hrfpack.cpp tools/implode.cpp src/base/explode.cpp)
add_executable(hrfcat tools/hrfcat.cpp src/base/explode.cpp)
foreach(tool hrfpack hrfcat)
  target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OV_TOOLS_DIR})
endforeach()

# libFuzzer targets for the archive reader and the decoder (clang only;
# scripts/fuzz.sh builds them in the sanitizer build it is given, or
# configures a folder of its own with OV_FUZZ=ON).
option(OV_FUZZ "Build the libFuzzer targets" OFF)
if(OV_FUZZ)
  set(ov_fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  set(ov_fuzz_base
    src/base/explode.cpp src/base/reshrf.cpp src/base/resource.cpp src/base/resloose.cpp
    src/base/dshash.cpp src/base/dslist.cpp src/base/mem.cpp src/base/textstr.cpp src/base/debug.cpp
    tools/fuzz/fuzz_stubs.cpp)
  add_executable(fuzz_explode tools/fuzz/fuzz_explode.cpp src/base/explode.cpp)
  add_executable(fuzz_hrf tools/fuzz/fuzz_hrf.cpp ${ov_fuzz_base})
  add_executable(fuzz_image tools/fuzz/fuzz_image.cpp src/engine/gfx_image.cpp)
  add_executable(fuzz_wav tools/fuzz/fuzz_wav.cpp src/platform/plat_sound.cpp src/platform/plat_event.cpp)
  target_link_libraries(fuzz_wav PRIVATE PkgConfig::SDL2 Threads::Threads)
  add_executable(fuzz_hui tools/fuzz/fuzz_hui.cpp src/hmui/hui_format.cpp)
  add_executable(fuzz_catalog tools/fuzz/fuzz_catalog.cpp src/hmui/hui_format.cpp)
  add_executable(fuzz_anb tools/fuzz/fuzz_anb.cpp src/office/anb_format.cpp)
  foreach(target fuzz_explode fuzz_hrf fuzz_image fuzz_wav fuzz_hui fuzz_catalog fuzz_anb)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE ${ov_fuzz_flags})
    target_link_options(${target} PRIVATE ${ov_fuzz_flags})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endforeach()
  # The scenario loader needs the whole game library built with the
  # sanitizers and the fuzzer's coverage.  A sanitizer build (clang) gives
  # its own library that coverage, so the tests and the fuzzers share one
  # build; a fuzz build of its own makes a copy of the library.
  if(OV_SANITIZE)
    # Coverage where the fuzzed readers run (the archive, scenario, trigger,
    # layout and model files and what they fill); the route engine, the
    # drawing and the platform layer, which the whole-game tests spend their
    # time in, are left without it.
    foreach(sub base model scenario shell triggers hmui office)
      file(GLOB sub_sources ${CMAKE_SOURCE_DIR}/src/${sub}/*.cpp)
      set_source_files_properties(${sub_sources} TARGET_DIRECTORY ovcore PROPERTIES COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
    endforeach()
    add_library(ovcore_fuzz ALIAS ovcore)
  else()
    add_library(ovcore_fuzz STATIC ${OV_CORE_SOURCES})
    target_include_directories(ovcore_fuzz PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(ovcore_fuzz PRIVATE -fsanitize=fuzzer-no-link,address,undefined
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_libraries(ovcore_fuzz PUBLIC PkgConfig::SDL2 Freetype::Freetype OpenGL::GL Threads::Threads
      ${CMAKE_DL_LIBS})
  endif()
  add_executable(fuzz_sdf tools/fuzz/fuzz_sdf.cpp)
  target_link_libraries(fuzz_sdf PRIVATE ovcore_fuzz)
  target_compile_options(fuzz_sdf PRIVATE ${ov_fuzz_flags})
  target_link_options(fuzz_sdf PRIVATE ${ov_fuzz_flags})
  set_target_properties(fuzz_sdf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # The model files, and the character checks on what they hold, through
  # the game library.
  add_executable(fuzz_htb tools/fuzz/fuzz_htb.cpp)
  target_link_libraries(fuzz_htb PRIVATE ovcore_fuzz)
  target_compile_options(fuzz_htb PRIVATE ${ov_fuzz_flags})
  target_link_options(fuzz_htb PRIVATE ${ov_fuzz_flags})
  set_target_properties(fuzz_htb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # The office layouts and workspace lists, through the game library too.
  add_executable(fuzz_layout tools/fuzz/fuzz_layout.cpp)
  target_link_libraries(fuzz_layout PRIVATE ovcore_fuzz)
  target_compile_options(fuzz_layout PRIVATE ${ov_fuzz_flags})
  target_link_options(fuzz_layout PRIVATE ${ov_fuzz_flags})
  set_target_properties(fuzz_layout PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # The context menus' answers from the Java dialog.
  add_executable(fuzz_menu_answer tools/fuzz/fuzz_menu_answer.cpp)
  target_link_libraries(fuzz_menu_answer PRIVATE ovcore_fuzz)
  target_compile_options(fuzz_menu_answer PRIVATE ${ov_fuzz_flags})
  target_link_options(fuzz_menu_answer PRIVATE ${ov_fuzz_flags})
  set_target_properties(fuzz_menu_answer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endif()

# The image generator: content/tex/*.tex recipes into the game's TGA and BMP
# images, packed into the archive at build time.
# Its text goes through the platform's fonts, built in on their own.
add_executable(texgen tools/texgen.cpp src/platform/plat_font.cpp)
target_include_directories(texgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(texgen PRIVATE Freetype::Freetype)
set_target_properties(texgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OV_TOOLS_DIR})

# Widget scenes in a headless window, shot as TGA (the toolkit's smoke test).
add_executable(ui_smoke tools/ui_smoke.cpp)
target_link_libraries(ui_smoke PRIVATE ovcore)
set_target_properties(ui_smoke PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OV_TOOLS_DIR})
