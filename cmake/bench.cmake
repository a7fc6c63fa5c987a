# Benchmark programs (Google Benchmark), built when the library is there;
# they are run by hand, never by ctest.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(model_bench ${CMAKE_SOURCE_DIR}/bench/model_bench.cpp)
  target_link_libraries(model_bench PRIVATE ovcore benchmark::benchmark)
  target_compile_definitions(model_bench PRIVATE OV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" OV_GAME_DIR="${OV_GAME_DIR}")
  set_target_properties(model_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
if(benchmark_FOUND)
  add_executable(route_bench ${CMAKE_SOURCE_DIR}/bench/route_bench.cpp)
  target_link_libraries(route_bench PRIVATE ovcore benchmark::benchmark)
  set_target_properties(route_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
