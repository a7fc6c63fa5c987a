# The Java dialogs: our dialog classes (java/, default package) compiled
# into the game folder's Java folder, build/game/java/OVdialogs/, beside a
# "jre" link to the JDK, so that -Yjava finds jre/lib/server/libjvm.so.
# The game data folder the dialogs exchange files through is build/game/data.
# The JDK's headers are seen by the platform layer's JNI module alone.
find_package(Java 17 REQUIRED COMPONENTS Development)
get_filename_component(ov_javac_real ${Java_JAVAC_EXECUTABLE} REALPATH)
get_filename_component(ov_jdk_bin ${ov_javac_real} DIRECTORY)
get_filename_component(OV_JDK_HOME ${ov_jdk_bin} DIRECTORY)
if(NOT EXISTS ${OV_JDK_HOME}/include/jni.h)
  message(FATAL_ERROR "No jni.h under ${OV_JDK_HOME}: a JDK 17 is needed")
endif()

set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/plat_java.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${OV_JDK_HOME}/include;${OV_JDK_HOME}/include/linux"
  COMPILE_DEFINITIONS "OV_SYSTEM_JDK=\"${OV_JDK_HOME}\"")

set(OV_JAVA_DIR ${OV_GAME_DIR}/java)
set(OV_DATA_DIR ${OV_GAME_DIR}/data)
file(MAKE_DIRECTORY ${OV_JAVA_DIR} ${OV_DATA_DIR})
file(CREATE_LINK ${OV_JDK_HOME} ${OV_JAVA_DIR}/jre SYMBOLIC)

# ov_java_classes(TARGET OUTPUT_DIR SOURCES...): compiles the sources into
# OUTPUT_DIR (release 17) with a stamp file for the dependency.
function(ov_java_classes target outdir)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${outdir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${Java_JAVAC_EXECUTABLE} --release 17 -Xlint:all -Werror -encoding UTF-8 -d ${outdir} ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ARGN}
    COMMENT "Compiling Java classes into ${outdir}")
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()

file(GLOB ov_java_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/*.java)
ov_java_classes(java_dialogs ${OV_JAVA_DIR}/OVdialogs ${ov_java_sources})
add_dependencies(ostravelle java_dialogs)

if(OV_TESTS)
  enable_testing()
  # A stand-in libjvm.so whose JNI_CreateJavaVM counts its calls and fails
  # as a test tells it, in a folder laid out like a Java folder.
  add_library(fake_libjvm SHARED ${CMAKE_SOURCE_DIR}/tests/java/fake/fake_libjvm.c)
  set_target_properties(fake_libjvm PROPERTIES OUTPUT_NAME jvm
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fakejvm/jre/lib/server)

  # The dialog classes without showYesNo, in a Java folder of their own.
  set(ov_noyesno_src ${CMAKE_BINARY_DIR}/java-noyesno-src)
  set(ov_noyesno_sources)
  foreach(f ${ov_java_sources})
    get_filename_component(name ${f} NAME)
    list(APPEND ov_noyesno_sources ${ov_noyesno_src}/${name})
  endforeach()
  add_custom_command(OUTPUT ${ov_noyesno_sources}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/java -DOUTPUT_DIR=${ov_noyesno_src}
            -P ${CMAKE_SOURCE_DIR}/cmake/java_without_yesno.cmake
    DEPENDS ${ov_java_sources} ${CMAKE_SOURCE_DIR}/cmake/java_without_yesno.cmake)
  ov_java_classes(java_dialogs_noyesno ${CMAKE_BINARY_DIR}/java-noyesno/OVdialogs ${ov_noyesno_sources})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/java-noyesno)
  file(CREATE_LINK ${OV_JDK_HOME} ${CMAKE_BINARY_DIR}/java-noyesno/jre SYMBOLIC)

  # Every kind of Swing dialog, answered by synthetic input on a virtual
  # display (when xvfb-run is there).
  file(GLOB ov_swing_check_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/java/swing/*.java)
  ov_java_classes(java_swing_check ${CMAKE_BINARY_DIR}/java-swing-check
    ${ov_java_sources} ${ov_swing_check_sources})
  find_program(OV_XVFB_RUN xvfb-run)
  if(OV_XVFB_RUN)
    add_test(NAME JavaSwing.EveryDialogAnsweredBySyntheticInput
      COMMAND sh ${CMAKE_SOURCE_DIR}/tests/java/swing/run_swing_check.sh ${Java_JAVA_EXECUTABLE}
              ${CMAKE_BINARY_DIR}/java-swing-check ${CMAKE_BINARY_DIR}/testwork/swing-transcript.txt)
    # Synthetic input waits on real Swing timing: it runs alone, not beside
    # the busy tests of a parallel run.
    set_tests_properties(JavaSwing.EveryDialogAnsweredBySyntheticInput PROPERTIES
      TIMEOUT 120 RUN_SERIAL TRUE ENVIRONMENT "OV_JAVA_MODE=swing")
  endif()
endif()
