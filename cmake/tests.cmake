find_package(GTest REQUIRED)
include(GoogleTest)

# One test program per folder under tests/ (mirroring src/).
file(GLOB ov_test_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${ov_test_dirs})
  if(IS_DIRECTORY ${dir})
    get_filename_component(name ${dir} NAME)
    file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(test_sources)
      add_executable(test_${name} ${test_sources})
      target_link_libraries(test_${name} PRIVATE ovcore GTest::gtest GTest::gtest_main)
      target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
      target_compile_definitions(test_${name} PRIVATE
        OV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" OV_GAME_DIR="${OV_GAME_DIR}"
        OV_BINARY_DIR="${CMAKE_BINARY_DIR}")
      gtest_discover_tests(test_${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;OV_MSGBOX=stderr;OV_JNI_CHECK=1")
    endif()
  endif()
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)

# The catalogue tables compiled into the game are generated from the TSV
# files of content/data/catalogue/: a TSV change without a new run fails.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME CatalogueTables.GeneratedFilesMatchTheirSources
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_catalogue_tables.py --check)
endif()

# texgen gives the same bytes on every run.
add_test(NAME Texgen.SameBytesOnEveryRun
  COMMAND ${CMAKE_COMMAND} -DTEXGEN=$<TARGET_FILE:texgen> -DRECIPES=${CMAKE_SOURCE_DIR}/content/tex
          -DWORK=${CMAKE_BINARY_DIR}/testwork/texgen -P ${CMAKE_SOURCE_DIR}/tests/texgen_twice.cmake)
# Its text operation: the same bytes twice, the glyphs lit, the panel
# around them untouched.
add_test(NAME Texgen.TextThroughThePlatformFont
  COMMAND ${CMAKE_COMMAND} -DTEXGEN=$<TARGET_FILE:texgen> -DRECIPES=${CMAKE_SOURCE_DIR}/tests/texgen
          -DWORK=${CMAKE_BINARY_DIR}/testwork/texgen_text -P ${CMAKE_SOURCE_DIR}/tests/texgen_twice.cmake)
add_test(NAME Texgen.TextLightsItsGlyphsOnly
  COMMAND sh -c "$<TARGET_FILE:texgen> ${CMAKE_SOURCE_DIR}/tests/texgen/text_label.tex -o . && $<TARGET_FILE:pixelprobe> text_label.tga 0,0=FF141828 119,79=FF141828 100,30=FF141828 && ! $<TARGET_FILE:pixelprobe> text_label.tga 12,30=FF141828"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)

# run.sh's few lines on what happened in a game, from its event log.
add_test(NAME RunSh.TheLogSummarySaysWhatHappened
  COMMAND sh -c "${CMAKE_SOURCE_DIR}/scripts/log_summary.sh summary.log | diff - summary.expected"
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/shell/data)
# The fast route search against the plain one on the demo scenarios,
# loaded through the real loader: the attack benchmark exits 0 only when
# what callers read of every route table is equal (the load, a forced
# re-evaluation and every attack kind).
add_test(NAME RouteSearch.FastReadsAsPlainOnTheDemoScenarios
  COMMAND $<TARGET_FILE:attack_bench> --plain-limit=120 ${OV_GAME_DIR}/mini.sdf ${OV_GAME_DIR}/mini-attack.sdf)
set_tests_properties(RouteSearch.FastReadsAsPlainOnTheDemoScenarios PROPERTIES
  FAIL_REGULAR_EXPRESSION "DIFFERENT;does not finish;did not finish")
