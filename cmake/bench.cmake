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
  target_compile_definitions(route_bench PRIVATE OV_BENCH_GEN="${CMAKE_BINARY_DIR}/bench/gen")
  set_target_properties(route_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()

# The generated benchmark scenarios (max50, mesh8, mesh6h, the route
# tests' small4, small4h, small4w and small4l, and their workspace list) in build/bench/gen/,
# written by our own generator.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(ov_bench_gen ${CMAKE_BINARY_DIR}/bench/gen)
  add_custom_command(
    OUTPUT ${ov_bench_gen}/max50.sdf ${ov_bench_gen}/mesh8.sdf ${ov_bench_gen}/mesh6h.sdf
           ${ov_bench_gen}/small4.sdf ${ov_bench_gen}/small4h.sdf ${ov_bench_gen}/small4w.sdf ${ov_bench_gen}/small4l.sdf
           ${ov_bench_gen}/gen-workspaces.txt
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/bench/gen_scenario.py ${ov_bench_gen}
    DEPENDS ${CMAKE_SOURCE_DIR}/bench/gen_scenario.py
    COMMENT "Generating the benchmark scenarios")
  add_custom_target(bench_scenarios ALL DEPENDS ${ov_bench_gen}/max50.sdf)
endif()

# The attack benchmark: a plain program, run by hand on the scenarios.
add_executable(attack_bench ${CMAKE_SOURCE_DIR}/bench/attack_bench.cpp)
target_link_libraries(attack_bench PRIVATE ovcore)
set_target_properties(attack_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
