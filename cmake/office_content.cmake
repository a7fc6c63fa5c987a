# The office content tool: content/office/ (shapes.txt and offices/*.office)
# into every object and building model (packed into demo.HRF from
# build/office/models) and the layouts and workspace lists (copied into
# the game folder).
add_executable(officegen tools/officegen/officegen.cpp tools/officegen/officegen_check.cpp
  tools/officegen/officegen_characters.cpp tools/officegen/officegen_floorscan.cpp
  tools/officegen/officegen_reach.cpp)
target_link_libraries(officegen PRIVATE ovcore)
target_include_directories(officegen PRIVATE ${CMAKE_SOURCE_DIR}/tools)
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

# The office through the real engine, headless: a model's picture, the
# built office's grid, a scenario's entities and projected desks.
add_executable(officeprobe tools/officeprobe/officeprobe.cpp tools/officeprobe/probe_camera.cpp
  tools/officeprobe/probe_script.cpp)
target_link_libraries(officeprobe PRIVATE ovcore)
target_include_directories(officeprobe PRIVATE ${CMAKE_SOURCE_DIR}/tools)
set_target_properties(officeprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

if(OV_TESTS)
  set(ov_office_env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;OV_MSGBOX=stderr")
  # officegen gives the same bytes on every run, and the game's readers take them.
  add_test(NAME OfficeGen.SameBytesOnEveryRun
    COMMAND sh -c "rm -rf og && $<TARGET_FILE:officegen> --src ${CMAKE_SOURCE_DIR}/content/office --out og/a && $<TARGET_FILE:officegen> --src ${CMAKE_SOURCE_DIR}/content/office --out og/b && diff -r og/a og/b"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  add_test(NAME OfficeGen.CheckReadsTheGameFolder
    COMMAND sh -c "$<TARGET_FILE:officegen> --check ${OV_GAME_DIR} | grep -x '73 object models (8 buildings), 6 layouts, workspace lists OK' && $<TARGET_FILE:officegen> --check ${OV_GAME_DIR} | grep -x '8 character models, 8 animation sets: F=2048, meshes match, pose check OK' && $<TARGET_FILE:officegen> --check ${OV_GAME_DIR} | grep -x 'floor scans of 8 buildings match their layouts' && $<TARGET_FILE:officegen> --check ${OV_GAME_DIR} | grep -x 'seat reach: 4 scenarios, 288 seat-to-place ways, none blocked'")
  # the floor scans are made outside the folder checked: a folder named as
  # the scan's file (a file within it) stays in a copy of the game folder and
  # the scans still match
  add_test(NAME OfficeGen.TheFloorScansWriteNothingIntoTheGameFolder
    COMMAND sh -c "rm -rf ogs && cp -r ${OV_GAME_DIR} ogs && mkdir ogs/officeX.txt && echo kept > ogs/officeX.txt/k && $<TARGET_FILE:officegen> --check ogs | grep -x 'floor scans of 8 buildings match their layouts' && test \"$(cat ogs/officeX.txt/k)\" = kept"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  # the built and furnished grid of each office version
  foreach(n 0 1 2 3 4)
    add_test(NAME GridPrintout.OfficeVersion${n}MatchesItsGolden
      COMMAND sh -c "$<TARGET_FILE:officeprobe> build-office --version ${n} --dump-grid - | diff - ${CMAKE_SOURCE_DIR}/tests/golden/officeC-${n}.txt"
      WORKING_DIRECTORY ${OV_GAME_DIR})
    set_tests_properties(GridPrintout.OfficeVersion${n}MatchesItsGolden PROPERTIES ENVIRONMENT "${ov_office_env}")
    # and its furniture, doors and building: shape, cell and facing
    add_test(NAME Furnish.OfficeVersion${n}MatchesItsGolden
      COMMAND sh -c "$<TARGET_FILE:officeprobe> build-office --version ${n} --dump-entities - | diff - ${CMAKE_SOURCE_DIR}/tests/golden/furnishC-${n}.txt"
      WORKING_DIRECTORY ${OV_GAME_DIR})
    set_tests_properties(Furnish.OfficeVersion${n}MatchesItsGolden PROPERTIES ENVIRONMENT "${ov_office_env}")
  endforeach()
  # the demo's world through the game's start-up steps and frames: the
  # floor under the start target at noon, brighter than at midnight
  add_test(NAME OfficeProbe.RunShowsTheDemoOfficeByDayAndNight
    COMMAND sh -c "noon=$($<TARGET_FILE:officeprobe> run mini.sdf --hour 12 --shot ${CMAKE_BINARY_DIR}/testwork/out/run12.tga | sed -n 's/^centre //p') && night=$($<TARGET_FILE:officeprobe> run mini.sdf --hour 0 --frames 3 --shot ${CMAKE_BINARY_DIR}/testwork/out/run0.tga | sed -n 's/^centre //p') && test -n \"$night\" && ! $<TARGET_FILE:pixelprobe> ${CMAKE_BINARY_DIR}/testwork/out/run12.tga 512,384=FF353523 && ! $<TARGET_FILE:pixelprobe> ${CMAKE_BINARY_DIR}/testwork/out/run12.tga 512,384=$night~20"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeProbe.RunShowsTheDemoOfficeByDayAndNight PROPERTIES ENVIRONMENT "${ov_office_env}")
  # a purchase dropped with a click on a free desk's floor takes its slot 0
  # and is charged once; on Dan's taken desk it is refused and costs nothing
  add_test(NAME OfficeProbe.BuyDropsOnAFreeDeskAndIsRefusedOnATakenOne
    COMMAND sh -c "mkdir -p ${CMAKE_BINARY_DIR}/testwork/out && p=$($<TARGET_FILE:officeprobe> scenario mini.sdf --project floor:5) && $<TARGET_FILE:officeprobe> buy mini.sdf --config 'Analyst Workstation' --drop $p | grep -x 'Analyst Workstation: dropped, workspace 5 slot 0, price 1800, cash 60000 -> 58200, purchase events 1' && p=$($<TARGET_FILE:officeprobe> scenario mini.sdf --project floor:3) && ! $<TARGET_FILE:officeprobe> buy mini.sdf --config 'Analyst Workstation' --drop $p > ${CMAKE_BINARY_DIR}/testwork/out/buy-refused.txt && grep -x 'Analyst Workstation: refused, workspace -1 slot -1, price 1800, cash 60000 -> 60000, purchase events 0' ${CMAKE_BINARY_DIR}/testwork/out/buy-refused.txt"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeProbe.BuyDropsOnAFreeDeskAndIsRefusedOnATakenOne PROPERTIES ENVIRONMENT "${ov_office_env}")
  # a story trigger of the demo fired in the drawn world: the lasting burn
  # stands over its user's computer, one unit up, and is its trigger's effect
  add_test(NAME OfficeProbe.ATriggerBurnsOverItsUsersComputer
    COMMAND sh -c "mkdir -p ${CMAKE_BINARY_DIR}/testwork/out && $<TARGET_FILE:officeprobe> trigger office_day.sdf AliceBurns --frames 2 > ${CMAKE_BINARY_DIR}/testwork/out/burn.txt && grep -q '^trigger AliceBurns kind 51 timesGoneOff 1 effect 1 handle 0$' ${CMAKE_BINARY_DIR}/testwork/out/burn.txt && test $(grep -c '^fire fire at 100.44 3.35 124.44 owner [0-9]' ${CMAKE_BINARY_DIR}/testwork/out/burn.txt) = 1"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeProbe.ATriggerBurnsOverItsUsersComputer PROPERTIES ENVIRONMENT "${ov_office_env}")
  # the walk search on the built office, and one worker's walk there: with
  # a fixed search budget the trace repeats, and a small budget (the search
  # spread over many ticks) arrives where an unlimited one does
  add_test(NAME OfficeProbe.PathAndWalkOnTheBuiltOffice
    COMMAND sh -c "mkdir -p ${CMAKE_BINARY_DIR}/testwork/out && $<TARGET_FILE:officeprobe> path --version 2 26,41 70,50 | grep -qx 'walk points 12' && OV_PATH_BUDGET=3 $<TARGET_FILE:officeprobe> walk --version 2 26,41 70,50 --dump trace > ${CMAKE_BINARY_DIR}/testwork/out/walk-a.txt && OV_PATH_BUDGET=3 $<TARGET_FILE:officeprobe> walk --version 2 26,41 70,50 --dump trace > ${CMAKE_BINARY_DIR}/testwork/out/walk-b.txt && cmp ${CMAKE_BINARY_DIR}/testwork/out/walk-a.txt ${CMAKE_BINARY_DIR}/testwork/out/walk-b.txt && grep -q 'mode  8' ${CMAKE_BINARY_DIR}/testwork/out/walk-a.txt && tail -1 ${CMAKE_BINARY_DIR}/testwork/out/walk-a.txt | grep -q '^arrived at 70,50' && OV_PATH_BUDGET=unlimited $<TARGET_FILE:officeprobe> walk --version 2 26,41 70,50 --dump trace | tail -1 | grep -q '^arrived at 70,50'"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeProbe.PathAndWalkOnTheBuiltOffice PROPERTIES ENVIRONMENT "${ov_office_env}")
  # one model through the real engine: the copier's stone colour in the middle
  add_test(NAME OfficeProbe.TheCopierShowsItsColour
    COMMAND sh -c "$<TARGET_FILE:officeprobe> render-model copier.htb --shot ${CMAKE_BINARY_DIR}/testwork/out/copier.tga && $<TARGET_FILE:pixelprobe> ${CMAKE_BINARY_DIR}/testwork/out/copier.tga 512,384=FFD2C8BA~8"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  # one character drawn skinned from its slot: the shirt's band of its skin
  # at its chest, and two frames of a walk that differ
  add_test(NAME OfficeProbe.ACharacterShowsItsSkinAndWalks
    COMMAND sh -c "p=$($<TARGET_FILE:officeprobe> render-character --slot 6 --clip 'typing girl' --shot ${CMAKE_BINARY_DIR}/testwork/out/c.tga | sed -n 's/^chest //p') && test -n \"$p\" && $<TARGET_FILE:pixelprobe> ${CMAKE_BINARY_DIR}/testwork/out/c.tga $p=FFC85078~16 && $<TARGET_FILE:officeprobe> render-character --slot 6 --clip 'walking girl 1' --frame 13 --shot ${CMAKE_BINARY_DIR}/testwork/out/w13.tga && $<TARGET_FILE:officeprobe> render-character --slot 6 --clip 'walking girl 1' --frame 21 --shot ${CMAKE_BINARY_DIR}/testwork/out/w21.tga && ! cmp -s ${CMAKE_BINARY_DIR}/testwork/out/w13.tga ${CMAKE_BINARY_DIR}/testwork/out/w21.tga"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeProbe.ACharacterShowsItsSkinAndWalks PROPERTIES ENVIRONMENT "${ov_office_env}")
  # the demo office by day with and without its people: the two shots
  # differ at the chest pixels of three standing users in sight and agree at
  # the corners
  add_test(NAME OfficeProbe.ThePeopleOfTheDayOfficeShowAtTheirChests
    COMMAND sh -c "o=${CMAKE_BINARY_DIR}/testwork/out && mkdir -p $o && a=$($<TARGET_FILE:officeprobe> run office_day.sdf --frames 40 --project user:7 --project user:9 --project user:10 --shot $o/day-a.tga) && $<TARGET_FILE:officeprobe> run office_day.sdf --frames 40 --no-characters --shot $o/day-b.tga && chests=$(echo \"$a\" | sed -n 's/^user [0-9]* chest \\([0-9]*,[0-9]*\\).*/\\1/p') && test $(echo $chests | wc -w) -eq 3 && for p in $chests; do c=$($<TARGET_FILE:pixelprobe> $o/day-b.tga $p=00000000 | sed -n 's/.* is \\([0-9A-F]*\\),.*/\\1/p'); test -n \"$c\" && ! $<TARGET_FILE:pixelprobe> $o/day-a.tga $p=$c || exit 1; done && for p in 0,0 1023,0 0,767 1023,767; do c=$($<TARGET_FILE:pixelprobe> $o/day-b.tga $p=00000000 | sed -n 's/.* is \\([0-9A-F]*\\),.*/\\1/p'); $<TARGET_FILE:pixelprobe> $o/day-a.tga $p=$c || exit 1; done && $<TARGET_FILE:officeprobe> run office_day.sdf --frames 3 --dump sprites --shot $o/day-c.tga | grep -q '^sprites 0 live of 56'"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  set_tests_properties(OfficeProbe.ThePeopleOfTheDayOfficeShowAtTheirChests PROPERTIES ENVIRONMENT "${ov_office_env}")
  # the large building scanned by the floor-plan tool has its layout's
  # walls, and not another layout's
  add_test(NAME OfficeProbe.ScanFloorOfTheLargeBuildingHasTheWallsOfItsLayout
    COMMAND sh -c "rm -rf osf && cp -r ${OV_GAME_DIR} osf && cd osf && $<TARGET_FILE:officeprobe> scanfloor --shape 17 | grep -x 'officeX.txt: shape 17 of office version 2' && $<TARGET_FILE:officegen> --compare-walls mainoffice.txt officeX.txt | grep -x 'officeX.txt has the walls of mainoffice.txt' && ! $<TARGET_FILE:officegen> --compare-walls ms3office.txt officeX.txt"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  set_tests_properties(OfficeProbe.ScanFloorOfTheLargeBuildingHasTheWallsOfItsLayout PROPERTIES ENVIRONMENT "${ov_office_env}")
  # the game played by the move-and-drop script: Alice's workstation ends on
  # workspace 5, its move is logged once with that position, and nothing is
  # left carried
  add_test(NAME OfficeProbe.ScriptMoveDropLeavesTheWorkstationOnTheFreeDesk
    COMMAND sh -c "rm -rf osc && cp -r ${OV_GAME_DIR} osc && cd osc && OV_INSTANCE_NAME=osc-$$ $<TARGET_FILE:officeprobe> script move_drop.script --dump placement,events,cash > probe.txt && grep -x 'placing -1 moving -1 dragged -1' probe.txt && grep -x 'workspace 5 cell 39,24 computers \\[slot 0 Alice Workstation\\] user -' probe.txt && grep -x 'workspace 0 cell 35,41 computers \\[\\] user Alice Archer' probe.txt && test $(grep -c '^event componentEvent: <name>Alice Workstation</name> <move> <position>5</position>' probe.txt) = 1 && grep -q '^cash 60000 -> ' probe.txt && ! ls officeprobe-script* 2>/dev/null"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  set_tests_properties(OfficeProbe.ScriptMoveDropLeavesTheWorkstationOnTheFreeDesk PROPERTIES ENVIRONMENT "${ov_office_env}")
  # the office view's developer menus: three under the root with -D and -P,
  # the tools menu's 12, 15 and 17 checked; none with one switch alone
  add_test(NAME DebugMenus.TheGameAttachesThreeOnlyWithBothSwitches
    COMMAND sh -c "rm -rf dbm && cp -r ${OV_GAME_DIR} dbm && cd dbm && mkdir -p out && printf 'pass 5 dump\\npass 10 close\\n' > d.script && OV_INSTANCE_NAME=dbm-$$ OV_SEED=1 OV_CLOCK_STEP_MS=20 OV_INPUT_SCRIPT=d.script OV_UI_DUMP=out/dp.txt ./ostravelle -B -S -D -P -Lout/a -Yjava -Zdata && grep -x 'debugmenus 3 tools 12=2 15=2 17=2' out/dp.txt && for o in D P; do OV_INSTANCE_NAME=dbm-$$ OV_SEED=1 OV_CLOCK_STEP_MS=20 OV_INPUT_SCRIPT=d.script OV_UI_DUMP=out/d$o.txt ./ostravelle -B -S -$o -Lout/b -Yjava -Zdata && grep -q '^end 1' out/d$o.txt && ! grep -q '^debugmenus' out/d$o.txt || exit 1; done"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  set_tests_properties(DebugMenus.TheGameAttachesThreeOnlyWithBothSwitches PROPERTIES ENVIRONMENT "${ov_office_env}")
  # the batch demo's fifth frame shows the office: the floor under the
  # start target and workspace 0's desk are not the clear colour
  add_test(NAME FurnishedOffice.TheBatchDemoFrameShowsTheFloorAndADesk
    COMMAND sh -c "rm -rf ofw && cp -r ${OV_GAME_DIR} ofw && cd ofw && mkdir -p out && OV_INSTANCE_NAME=ofw-$$ OV_SEED=1 OV_CLOCK_STEP_MS=20 OV_SCREENSHOT=out/o.tga:5 ./ostravelle -B -S -Lout/w -Yjava -Zdata && grep -q '<end>win</end>' out/w*.log && ! $<TARGET_FILE:pixelprobe> out/o.tga 512,384=FF353523 && ws=$($<TARGET_FILE:officeprobe> scenario mini.sdf --project ws:0 | tail -1) && ! $<TARGET_FILE:pixelprobe> out/o.tga $ws=FF353523"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  # the demo office by day, one person for each character slot, plays its
  # story to the end in batch mode: three game days, on a clock of 60 ms a
  # frame (a slow machine's rate, a third of the frames of 20 ms; the
  # whole-program tests share the machine with the rest of the suite). The
  # mode-trace test reads the same game's log.
  add_test(NAME OfficeDay.TheDemoOfficeWithEveryCharacterSlotEndsByItself
    COMMAND sh -c "rm -rf odd && cp -r ${OV_GAME_DIR} odd && cd odd && mkdir -p out && OV_INSTANCE_NAME=odd-$$ OV_SEED=1 OV_CLOCK_STEP_MS=60 ./ostravelle -B -S -Foffice_day.sdf -Lout/p -Yjava -Zdata && grep -q '<end>win</end>' out/p*.log"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  set_tests_properties(OfficeDay.TheDemoOfficeWithEveryCharacterSlotEndsByItself PROPERTIES
    FIXTURES_SETUP OfficeDayGame)
  # a cut animation set and a loose character model end the start-up with
  # the file named on stderr and in crash.txt, the log closed
  foreach(bad anb htb)
    if(bad STREQUAL anb)
      set(spoil "head -c 100 worker.anb > w && mv w worker.anb")
    else()
      set(spoil "cp ${OV_OFFICE_DIR}/characters/worker.htb .")
    endif()
    add_test(NAME CharacterFiles.ABad${bad}EndsTheStartUpNamingIt
      COMMAND sh -c "rm -rf cf${bad} && cp -r ${OV_GAME_DIR} cf${bad} && cd cf${bad} && rm -f crash.txt && mkdir -p out && ${spoil} && { OV_INSTANCE_NAME=cf${bad}-$$ OV_SEED=1 OV_CLOCK_STEP_MS=20 ./ostravelle -B -S -Foffice_day.sdf -Lout/p -Yjava -Zdata 2>err.txt; test $? -eq 255; } && grep -q 'worker.${bad}' err.txt && grep -q 'worker.${bad}' out/crash.txt && tail -c 40 out/p*.log | grep -q '</OstravelleeventLog>'"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
    set_tests_properties(CharacterFiles.ABad${bad}EndsTheStartUpNamingIt PROPERTIES ENVIRONMENT "${ov_office_env}")
  endforeach()
  # the demo office's people by the clock: a few minutes before nine the
  # desk workers type at their desks, and at night those who left hide on
  # distinct exit spots (the spot each took: a walk ends within a step of its
  # point, and a cell's centre lies near its edge as positions round to cells);
  # the batch game logs its characters' mode changes
  add_test(NAME DayCycle.TheDemoOfficesDeskWorkersTypeBeforeNine
    COMMAND sh -c "mkdir -p ${CMAKE_BINARY_DIR}/testwork/out && $<TARGET_FILE:officeprobe> run office_day.sdf --clock 08:55 --ticks 3000 --dump activities > ${CMAKE_BINARY_DIR}/testwork/out/day.txt && for n in 'Alice Archer' 'Bob Baker' 'Carol Chen'; do grep -q \"$n. job [2-6] activity 2 mode 3 \" ${CMAKE_BINARY_DIR}/testwork/out/day.txt || exit 1; done"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  add_test(NAME DayCycle.TheDemoOfficesDeskWorkersGoHomeAtNight
    COMMAND sh -c "mkdir -p ${CMAKE_BINARY_DIR}/testwork/out && $<TARGET_FILE:officeprobe> run office_day.sdf --clock 23:00 --ticks 4000 --dump activities > ${CMAKE_BINARY_DIR}/testwork/out/night.txt && for n in 'Alice Archer' 'Bob Baker' 'Carol Chen'; do grep -q \"$n. job [2-6] activity 0 mode 7 .* hidden\" ${CMAKE_BINARY_DIR}/testwork/out/night.txt || exit 1; done && test $(grep -c 'hidden exit spot' ${CMAKE_BINARY_DIR}/testwork/out/night.txt) -ge 3 && test $(grep 'hidden exit spot' ${CMAKE_BINARY_DIR}/testwork/out/night.txt | sed 's/.*exit spot //' | sort | uniq -d | wc -l) -eq 0"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  add_test(NAME ModeTrace.TheDemoOfficesBatchGameLogsModeChanges
    COMMAND sh -c "grep -q '<newMode>' odd/out/p*.log && grep -q '<end>win</end>' odd/out/p*.log"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  set_tests_properties(ModeTrace.TheDemoOfficesBatchGameLogsModeChanges PROPERTIES FIXTURES_REQUIRED OfficeDayGame)
  # the probe's camera: the shell's keys change the camera at once, and a
  # viewpoint flight on the probe's clock flies there and ends; the dumps
  # of the camera, the doors, the fires and the entities of the world (a
  # zoom steps from the view on the screen: out of viewpoint 2, which stands
  # at level 4's distance, to level 3)
  add_test(NAME CameraCommands.TheProbesKeysFlyToAViewpointAndZoom
    COMMAND sh -c "o=${CMAKE_BINARY_DIR}/testwork/out && mkdir -p $o && $<TARGET_FILE:officeprobe> camera office_day.sdf --keys 3,wait:300,x > $o/keys.txt && grep -q '^3 GoToViewPoint 2, 1 frames: camera .* zoom 2 .* viewpoint 2 of 10 .* flight viewpoint' $o/keys.txt && grep '^wait 300' $o/keys.txt | awk '{d=($6-170)^2+($7-35)^2+($8-130)^2+($10-165)^2+$11^2+($12-100)^2; if (d > 0.0001 || $0 !~ / flight none/) exit 1}' && grep -q '^x ZoomOut, 1 frames: camera .* zoom 3 .* viewpoint 2 of 10 .* flight none' $o/keys.txt && ! $<TARGET_FILE:officeprobe> camera office_day.sdf --keys x,y 2> $o/keys-bad.txt && grep -q 'no camera command on the key .y.' $o/keys-bad.txt"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  add_test(NAME CameraCommands.TheProbesDumpsListTheCameraDoorsFiresAndEntities
    COMMAND sh -c "o=${CMAKE_BINARY_DIR}/testwork/out && mkdir -p $o && $<TARGET_FILE:officeprobe> run office_day.sdf --clock 08:55 --ticks 400 --dump camera,doors,fires,entities > $o/dumps.txt && test $(grep -c '^camera eye .* zoom [0-4] .* follow none flight ' $o/dumps.txt) -eq 1 && test $(grep -c '^door chair [0-9]* cell ([0-9]*, [0-9]*) shut opening 0.00 user -1$' $o/dumps.txt) -eq 6 && grep -q '^fires 0, sprites [0-9]* live' $o/dumps.txt && test $(grep -c '^entity [0-9]* character of user [0-9]* at .* hidden [01]$' $o/dumps.txt) -eq 18 && sed 's/MainOfficeVersion: large/MainOfficeVersion: MS3A/' mini.sdf > $o/ms3a.sdf && $<TARGET_FILE:officeprobe> run $o/ms3a.sdf --dump doors > $o/doors.txt && test $(grep -c '^door building [0-9]* office5.htb panel [0-8] shut offset 0.00$' $o/doors.txt) -eq 9"
    WORKING_DIRECTORY ${OV_GAME_DIR})
  # bad values of a scenario: listed and played on with values in range; a
  # bad shape index of an object-skin trigger ends the game as it fires
  add_test(NAME CameraCommands.OutOfRangeZoomViewpointAndSkinAreListedAndPlayedOn
    COMMAND sh -c "rm -rf bvz && cp -r ${OV_GAME_DIR} bvz && cd bvz && rm -f ParseErrors.txt && sed -f ${CMAKE_SOURCE_DIR}/tests/office/data/office_day_bad_values.sed ${CMAKE_SOURCE_DIR}/content/game/office_day.sdf > bad.sdf && $<TARGET_FILE:officeprobe> run bad.sdf --clock 08:55 --ticks 1000 --dump camera > dump.txt && grep -q 'zoom level 9 out of range 0..4 at.*ViewAmountZoom:' ParseErrors.txt && grep -q 'viewpoint 40 out of range 0..9 at.*SVcurrentViewPoint:' ParseErrors.txt && grep -q 'skin 99 out of range 0..15 at.*AlternateTexture:' ParseErrors.txt && grep -q '^camera .* zoom [0-4] .* viewpoint 0 of 10 ' dump.txt"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  add_test(NAME CameraCommands.AnObjectSkinTriggerOfShapeSevenEndsTheGameAsItFires
    COMMAND sh -c "rm -rf bot && cp -r ${OV_GAME_DIR} bot && cd bot && mkdir -p out && sed -f ${CMAKE_SOURCE_DIR}/tests/office/data/office_day_bad_object_texture.sed ${CMAKE_SOURCE_DIR}/content/game/office_day.sdf > bad.sdf && { OV_INSTANCE_NAME=bot-$$ OV_SEED=1 OV_CLOCK_STEP_MS=20 ./ostravelle -B -S -Fbad.sdf -Lout/p -Yjava -Zdata 2>err.txt; test $? -eq 255; } && grep -q 'bad shape index in trigger *CrateRed' err.txt && tail -c 200 out/p*.log | grep -q '<name>CrateRed</name>' && tail -c 40 out/p*.log | grep -q '</OstravelleeventLog>' && ! grep -q '<end>' out/p*.log"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  set_tests_properties(CameraCommands.TheProbesKeysFlyToAViewpointAndZoom
    CameraCommands.TheProbesDumpsListTheCameraDoorsFiresAndEntities
    CameraCommands.OutOfRangeZoomViewpointAndSkinAreListedAndPlayedOn
    CameraCommands.AnObjectSkinTriggerOfShapeSevenEndsTheGameAsItFires PROPERTIES ENVIRONMENT "${ov_office_env}")
  set_tests_properties(DayCycle.TheDemoOfficesDeskWorkersTypeBeforeNine DayCycle.TheDemoOfficesDeskWorkersGoHomeAtNight
    ModeTrace.TheDemoOfficesBatchGameLogsModeChanges PROPERTIES ENVIRONMENT "${ov_office_env}")
  set_tests_properties(OfficeGen.CheckReadsTheGameFolder OfficeGen.TheFloorScansWriteNothingIntoTheGameFolder OfficeProbe.TheCopierShowsItsColour
    OfficeDay.TheDemoOfficeWithEveryCharacterSlotEndsByItself FurnishedOffice.TheBatchDemoFrameShowsTheFloorAndADesk PROPERTIES ENVIRONMENT "${ov_office_env}")
endif()
