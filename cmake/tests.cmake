find_package(GTest REQUIRED)
include(GoogleTest)

# The test programs mostly drive the library, which keeps the build type's
# optimisation: in every build type (CI's plain build is Release, its
# sanitizer build Debug with the library at OV_SANITIZE_OPT) the test sources
# are compiled at OV_TEST_OPT (-O0; -O1 would warn where -O2 and -O0 do not)
# with line tables only (OV_TEST_DEBUG), which more than halves their compile
# time; every build parses gtest once (a precompiled header).  -DOV_TEST_OPT=
# leaves them at the build type's level.
set(OV_TEST_OPT "-O0" CACHE STRING "Optimisation of the test sources")
set(OV_TEST_DEBUG "-g1" CACHE STRING "Debug information of the test sources")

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
      target_compile_options(test_${name} PRIVATE ${OV_TEST_OPT} ${OV_TEST_DEBUG})
      # One precompiled header serves every test program (they share their
      # flags): each of its own would cost a compile and ~90 MB a build.
      if(NOT ov_test_pch_owner)
        set(ov_test_pch_owner test_${name})
        target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <string> <vector>)
      else()
        target_precompile_headers(test_${name} REUSE_FROM ${ov_test_pch_owner})
      endif()
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(test_${name} PRIVATE -fpch-preprocess)
      endif()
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
# The exhaustive checks spend their time in the test's own loops (every
# list of names, every pair of computers against the plain search): those
# sources are optimised (in the sanitizer build as its library is, where an
# unoptimised, checked loop takes minutes), and so parse their headers
# themselves: the shared precompiled header is unoptimised.
set_source_files_properties(tests/triggers/test_condition_lists.cpp tests/sim/test_route_bounds.cpp
  PROPERTIES COMPILE_OPTIONS "$<IF:$<CONFIG:Debug>,${OV_SANITIZE_OPT},-O2>"
  SKIP_PRECOMPILE_HEADERS ON)
# The route tests load the generated scenarios.
if(TARGET bench_scenarios AND TARGET test_sim)
  add_dependencies(test_sim bench_scenarios)
endif()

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
# The environment tables of docs/ list exactly the variables the code reads.
add_test(NAME Docs.EnvironmentTable COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_env_table.sh)
# The bottom layers include nothing from the folders above them.
add_test(NAME Layers.BaseIncludesNothingAbove
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/upward_includes.py --folder platform --folder base --max 0)
# The system's own headers are included only by the platform layer.
add_test(NAME Layers.SystemHeadersOnlyInPlatform COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_platform_headers.sh)
# The model reaches the screens only through the low header of their calls.
add_test(NAME Layers.ModelIncludesNoScreen
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/upward_includes.py --folder model --to screens --max 0)
# The fast route search against the plain one on the demo scenarios,
# loaded through the real loader: the attack benchmark exits 0 only when
# what callers read of every route table is equal (the load, a forced
# re-evaluation and every attack kind).
add_test(NAME RouteSearch.FastReadsAsPlainOnTheDemoScenarios
  COMMAND $<TARGET_FILE:attack_bench> --plain-limit=120 ${OV_GAME_DIR}/mini.sdf ${OV_GAME_DIR}/mini-attack.sdf)
# A plain search stopped at the limit is not a failure (no wall-clock bound
# in a test); what both searches read must be equal wherever the plain ends.
set_tests_properties(RouteSearch.FastReadsAsPlainOnTheDemoScenarios PROPERTIES
  FAIL_REGULAR_EXPRESSION "DIFFERENT")
# The screens' layouts: each holds to its rows of the bindings table, its
# dump compiles back to the same bytes, and the toolkit's smoke test draws
# it; a control of another type is refused by the table's line.
if(OV_TESTS)
  set(ov_screen_layouts navbar InfoPanel EventTicker Brief_Screen Debrief_Screen gameview FileOPenPU Objective AssignAssetScreen LePopBackHold
      policyscreen SLMacScreen MACMLScreen ACLHolder AuthServerScreen
      buyscreen BuySoftware IT_ManageScreen userscreen AssetScreen MACBACKScreen netview)
  string(REPLACE ";" " " ov_screen_layout_words "${ov_screen_layouts}")
  add_test(NAME HuicCheck.OurLayoutsHoldToTheirBindingsAndRoundTrip
    COMMAND sh -c "set -e; mkdir -p testwork/huic-check && cd testwork/huic-check && for l in ${ov_screen_layout_words}; do ../../tools/huic --catalog ../../ui/Icons.hui --check ${CMAKE_SOURCE_DIR}/tests/screens/bindings.tsv ${CMAKE_SOURCE_DIR}/content/ui/$l.hui.txt -o $l.hui; ../../tools/huic --catalog ../../ui/Icons.hui --dump $l.hui > $l.txt; ../../tools/huic --catalog ../../ui/Icons.hui $l.txt -o $l.again.hui; cmp $l.hui $l.again.hui; done"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # a list bar that stops at 50 and the ACL editor's principal list cut to
  # four columns are refused by the table's line
  add_test(NAME HuicCheck.AShortBarAndAMissingColumnAreRefusedByLine
    COMMAND sh -c "set -e; rm -rf testwork/huic-bad && mkdir -p testwork/huic-bad && cd testwork/huic-bad && H='../../tools/huic --catalog ../../ui/Icons.hui' && T=${CMAKE_SOURCE_DIR}/tests/screens/bindings.tsv && $H ${CMAKE_SOURCE_DIR}/content/ui/policyscreen.hui.txt -o plain.hui && $H --dump plain.hui | sed '/^scrollbar 80 /s/max=100/max=50/' > policyscreen.hui.txt && ! $H --check $T policyscreen.hui.txt -o policyscreen.hui 2> bar.txt && grep -q \"bindings.tsv:$(grep -n '^policyscreen.hui\t80\t' $T | cut -d: -f1): id 80: scroll bar runs 0..50, not 0..100\" bar.txt && sed 's/cols=144,30,30,30,30/cols=144,30,30,60/' ${CMAKE_SOURCE_DIR}/content/ui/ACLHolder.hui.txt > ACLHolder.hui.txt && ! $H --check $T ACLHolder.hui.txt -o ACLHolder.hui 2> list.txt && grep -q \"bindings.tsv:$(grep -n '^ACLHolder.hui\t164\t' $T | cut -d: -f1): id 164: list of 4 columns, binding 5\" list.txt"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME HuicCheck.ARetypedControlIsRefusedByLine
    COMMAND sh -c "mkdir -p testwork/huic-retyped && cd testwork/huic-retyped && sed 's/^button 4 style=1 x=4 y=6 img=tab_office_up.tga down=tab_office_down.tga$/textbox 4 x=4 y=6 rect=0,0,64,16 font=\"Arial\" size=9/' ${CMAKE_SOURCE_DIR}/content/ui/navbar.hui.txt > navbar.hui.txt && ! ../../tools/huic --catalog ../../ui/Icons.hui --check ${CMAKE_SOURCE_DIR}/tests/screens/bindings.tsv navbar.hui.txt -o navbar.hui 2> err.txt && grep -q 'bindings.tsv:4: id 4: layout type 2, binding type 1' err.txt"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # bind=NAME on a record: the build file is the same bytes, gen/ holds one
  # global and one pair a bound record and compiles; a name bound twice or
  # not a C name is refused by its line and writes nothing.
  add_test(NAME HuicCheck.BoundRecordsGiveGlobalsAndOnePairEach
    COMMAND sh -c "set -e; rm -rf testwork/huic-bind && mkdir -p testwork/huic-bind && cd testwork/huic-bind && sed -e 's/^window 589 /window 589 bind=fileWindow /' -e 's/^scrolllist 596 /scrolllist 596 bind=fileList barbind=fileBar /' -e 's/^textbox 602 /textbox 602 bind=nameBox /' -e 's/^button 632 /button 632 bind=loadButton /' ${CMAKE_SOURCE_DIR}/content/ui/FileOPenPU.hui.txt > FileOPenPU.hui.txt && H='../../tools/huic --catalog ../../ui/Icons.hui' && $H --check ${CMAKE_SOURCE_DIR}/tests/screens/bindings.tsv --bindings gen FileOPenPU.hui.txt -o FileOPenPU.hui && $H ${CMAKE_SOURCE_DIR}/content/ui/FileOPenPU.hui.txt -o plain.hui && cmp plain.hui FileOPenPU.hui && test $(grep -c '^    {' gen/hui_FileOPenPU.cpp) = 5 && grep -q '{596, HMUI_CONTROL_LISTBOX_TYPE, (HMUIWidget \\*\\*)&fileList}' gen/hui_FileOPenPU.cpp && grep -q '^extern HMUIScrollBar \\*fileBar;' gen/hui_FileOPenPU.h && grep -q 'pairCount = 5;' gen/hui_FileOPenPU.cpp && ${CMAKE_CXX_COMPILER} -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I ${CMAKE_SOURCE_DIR}/src -I gen gen/hui_FileOPenPU.cpp && sed 's/^button 634 /button 634 bind=loadButton /' FileOPenPU.hui.txt > twice.hui.txt && ! $H --bindings gen2 twice.hui.txt -o t.hui 2> err.txt && grep -q 'twice.hui.txt:11: global loadButton is bound twice' err.txt && sed 's/^button 634 /button 634 bind=2x /' FileOPenPU.hui.txt > bad.hui.txt && ! $H --bindings gen2 bad.hui.txt -o t.hui 2> err.txt && grep -q 'bad.hui.txt:11: bind needs a C name, found 2x' err.txt && test ! -e gen2"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # The scroll macros give the same bytes as their records written out, and
  # bind the bar and buttons; a macro without a bar id is refused by line.
  add_test(NAME HuicCheck.ScrollMacrosStandForTheirRecords
    COMMAND sh -c "set -e; rm -rf testwork/huic-macro && mkdir -p testwork/huic-macro && cd testwork/huic-macro && H='../../tools/huic --catalog ../../ui/Icons.hui' && $H --bindings gen ${CMAKE_SOURCE_DIR}/tests/screens/huic/scroll_macro.hui.txt -o macro.hui && $H ${CMAKE_SOURCE_DIR}/tests/screens/huic/scroll_plain.hui.txt -o plain.hui && cmp macro.hui plain.hui && grep -q '{11, HMUI_CONTROL_SCROLLBAR_TYPE, (HMUIWidget \\*\\*)&textBar}' gen/hui_scroll_macro.cpp && grep -q '{13, HMUI_CONTROL_BUTTON_TYPE, (HMUIWidget \\*\\*)&textDown}' gen/hui_scroll_macro.cpp && sed 's/ bar=21//' ${CMAKE_SOURCE_DIR}/tests/screens/huic/scroll_macro.hui.txt > nobar.hui.txt && ! $H nobar.hui.txt -o x.hui 2> err.txt && grep -q 'nobar.hui.txt:5: scrolllist needs an id in bar' err.txt"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # The policy screen's and its popups' push buttons carry their labels in
  # their pictures: none shows the plain face but the three hidden ones.
  add_test(NAME HuicCheck.PolicyScreenAndPopupButtonsShowTheirLabels
    COMMAND sh -c "cd ${CMAKE_SOURCE_DIR}/content/ui && ! grep -H 'img=button_up.tga' policyscreen.hui.txt SLMacScreen.hui.txt MACMLScreen.hui.txt ACLHolder.hui.txt AuthServerScreen.hui.txt LePopBackHold.hui.txt | grep -v '^policyscreen.hui.txt:button 13[013] '")
  add_test(NAME UiSmoke.EveryScreenLayoutDraws
    COMMAND sh -c "set -e; mkdir -p testwork/ui-screens/out && cd testwork/ui-screens && for l in ${ov_screen_layout_words}; do ../../tools/ui_smoke --hui ../../ui/$l.hui --shot out/$l.tga; done"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(UiSmoke.EveryScreenLayoutDraws PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;OV_MSGBOX=stderr;OV_CLOCK_STEP_MS=10")
endif()

# Random play in the sanitizer build: a fixed set of seeds, each a short
# game of random mouse, keys, widget clicks, saves and loads on one of the
# shipped scenarios (tests/randplay/randplay.py says what fails a run and
# prints a failing seed's script; scripts/soak.sh plays any number of new
# seeds).  The purchase seeds buy and cancel before the drop, seed 5 25
# times in a row.
if(OV_SANITIZE AND OV_TESTS AND Python3_Interpreter_FOUND)
  foreach(seed 11 12 13)
    add_test(NAME RandomPlay.Seed${seed}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/randplay/randplay.py run ${seed}
              --build ${CMAKE_BINARY_DIR} --events 1000 --no-buys
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
    set_tests_properties(RandomPlay.Seed${seed} PROPERTIES LABELS "sanitizer;randplay" TIMEOUT 900)
  endforeach()
  foreach(seed 5 10)
    add_test(NAME RandomPlay.PurchasesSeed${seed}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/randplay/randplay.py run ${seed}
              --build ${CMAKE_BINARY_DIR} --events 1000
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
    set_tests_properties(RandomPlay.PurchasesSeed${seed} PROPERTIES LABELS "sanitizer;randplay" TIMEOUT 900)
  endforeach()
endif()
