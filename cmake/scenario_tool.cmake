# The scenario loader tool: loads a scenario headless and prints its parse
# errors and a dump of the model (tools/sdfdump.cpp).
add_executable(sdfdump ${CMAKE_SOURCE_DIR}/tools/sdfdump.cpp)
target_link_libraries(sdfdump PRIVATE ovcore)
# The catalogue tables it names when a scenario asks for a name they lack.
target_compile_definitions(sdfdump PRIVATE OV_CATALOGUE_DIR="${CMAKE_SOURCE_DIR}/content/data/catalogue")
set_target_properties(sdfdump PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# The attack driver: loads a scenario headless, runs one attack kind with a
# fixed seed and prints what was booked (tools/attackrun.cpp).
add_executable(attackrun ${CMAKE_SOURCE_DIR}/tools/attackrun.cpp)
target_link_libraries(attackrun PRIVATE ovcore)
set_target_properties(attackrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
