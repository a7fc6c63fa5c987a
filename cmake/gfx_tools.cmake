# Tools of the graphics device: calibration frames, pixel checks of TGA
# shots and the draw-stream benchmark.
add_executable(gfx_smoke tools/gfx_smoke.cpp)
add_executable(gfx_bench tools/gfx_bench.cpp)
add_executable(pixelprobe tools/pixelprobe.cpp)
# the game's frame over its screens (run in a game folder)
add_executable(office_bench tools/office_bench.cpp)
foreach(tool gfx_smoke gfx_bench office_bench)
  target_link_libraries(${tool} PRIVATE ovcore)
endforeach()
foreach(tool gfx_smoke gfx_bench office_bench pixelprobe)
  target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endforeach()

# The tools end to end on a headless device: a cleared shot probed, and each
# calibration scene against its closed-form result.
if(OV_TESTS)
  enable_testing()
  set(ov_gfx_env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;OV_MSGBOX=stderr")
  add_test(NAME GfxSmoke.ClearedShotReadsBackTheClearColour
    COMMAND sh -c "rm -f out/a.tga && tools/gfx_smoke --clear FF353523 --frames 2 --shot out/a.tga && tools/pixelprobe out/a.tga 0,0=FF353523 1023,767=FF353523 && ! tools/pixelprobe out/a.tga 512,384=FF353524"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GfxSmoke.ClearedShotReadsBackTheClearColour PROPERTIES ENVIRONMENT "${ov_gfx_env}")
  # engine scene objects through a device restore: the frames before and
  # after it are the same
  add_test(NAME GfxSmoke.SkinSceneSurvivesADeviceRestore
    COMMAND sh -c "rm -f out/skin-2.tga out/skin-5.tga && tools/gfx_smoke --scene skin --lose-device-at 3 --frames 6 --shot-at 2,5 --shot out/skin.tga && cmp out/skin-2.tga out/skin-5.tga"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GfxSmoke.SkinSceneSurvivesADeviceRestore PROPERTIES ENVIRONMENT "${ov_gfx_env}")
  # the benchmark's engine scene draws every frame (its timing is not tested)
  # the office screen's benchmark draws its frames in a game folder and
  # ends at rest (its timing is not tested)
  add_test(NAME OfficeBench.TheOfficeScreenDrawsAtRest
    COMMAND sh -c "../tools/office_bench --screen office --frames 3 2>&1 | tee /dev/stderr | grep -q 'screen office frames 3 at 1024 x 768: first' && ! ../tools/office_bench --screen office --frames 3 2>&1 | grep -q 'not at rest'"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeBench.TheOfficeScreenDrawsAtRest PROPERTIES ENVIRONMENT "${ov_gfx_env};OV_INSTANCE_NAME=office-bench")
  # the network tab's benchmark draws its diagram of eleven networks
  add_test(NAME OfficeBench.TheNetworkTabDraws
    COMMAND sh -c "../tools/office_bench --screen netview --scenario ${CMAKE_SOURCE_DIR}/tests/screens/screens.sdf --frames 3 2>&1 | grep -q 'screen netview frames 3 at 1024 x 768: first'"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeBench.TheNetworkTabDraws PROPERTIES ENVIRONMENT "${ov_gfx_env};OV_INSTANCE_NAME=netview-bench;OV_NETVIEW_FAST=1")
  # the buy screen's benchmark draws the workstations of the screens' scenario
  add_test(NAME OfficeBench.TheBuyScreenDraws
    COMMAND sh -c "../tools/office_bench --screen buy --scenario ${CMAKE_SOURCE_DIR}/tests/screens/screens.sdf --frames 3 2>&1 | grep -q 'screen buy frames 3 at 1024 x 768: first'"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeBench.TheBuyScreenDraws PROPERTIES ENVIRONMENT "${ov_gfx_env};OV_INSTANCE_NAME=buy-bench")
  # the office world with the mouse going over its people and machines:
  # every pass picks, and the path meets people, machines and the floor
  add_test(NAME GfxBench.TheMousePathPicksPeopleMachinesAndFloor
    COMMAND sh -c "../tools/gfx_bench --scene office-world --scenario mini.sdf --mouse-path --frames 120 2>&1 | grep -E '^mouse path: [0-9]+ stops, 120 picks: [1-9][0-9]* people, [1-9][0-9]* machines, [1-9][0-9]* floor'"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(GfxBench.TheMousePathPicksPeopleMachinesAndFloor PROPERTIES ENVIRONMENT "${ov_gfx_env}")
  # the camera's flight over the office starts at the first viewpoint and
  # its frames draw
  add_test(NAME GfxBench.TheFlightFliesOverTheDemoOffice
    COMMAND sh -c "../tools/gfx_bench --scene office-world --scenario office_day.sdf --fires 2 --flight --frames 30 2>&1 | grep -E '^flight: [1-9][0-9]* legs begun, [0-9]+ arrivals, camera at viewpoint [0-9] of 10'"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(GfxBench.TheFlightFliesOverTheDemoOffice PROPERTIES ENVIRONMENT "${ov_gfx_env}")
  add_test(NAME GfxBench.Office3DDrawsEveryFrame COMMAND ${CMAKE_BINARY_DIR}/tools/gfx_bench --scene office-3d --frames 3)
  set_tests_properties(GfxBench.Office3DDrawsEveryFrame PROPERTIES ENVIRONMENT "${ov_gfx_env}")
  foreach(scene litquad cull pixels modes skin)
    add_test(NAME GfxSmoke.Scene_${scene} COMMAND ${CMAKE_BINARY_DIR}/tools/gfx_smoke --scene ${scene})
    set_tests_properties(GfxSmoke.Scene_${scene} PROPERTIES ENVIRONMENT "${ov_gfx_env}")
  endforeach()
  # the benchmark's scenes run and print their figures (the speed is the
  # benchmark's to report, not a test's)
  foreach(scene office-stream office-ui)
    add_test(NAME GfxBench.Scene_${scene} COMMAND ${CMAKE_BINARY_DIR}/tools/gfx_bench --scene ${scene} --frames 3
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(GfxBench.Scene_${scene} PROPERTIES ENVIRONMENT "${ov_gfx_env}"
      PASS_REGULAR_EXPRESSION "scene ${scene} frames 3: first [0-9.]+ ms, mean [0-9.]+ ms")
  endforeach()
endif()
