# Copies the dialog classes from SOURCE_DIR to OUTPUT_DIR with showYesNo
# renamed, so that the game cannot find it.
file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(GLOB sources ${SOURCE_DIR}/*.java)
foreach(f ${sources})
  get_filename_component(name ${f} NAME)
  file(READ ${f} text)
  string(REPLACE "public static void showYesNo(" "public static void showYesNoRemoved(" text "${text}")
  file(WRITE ${OUTPUT_DIR}/${name} "${text}")
endforeach()
