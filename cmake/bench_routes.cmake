# The route engine's benchmark (bench/route_bench.cpp), built only when
# Google Benchmark is found.
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/route_bench.cpp)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(route_bench ${CMAKE_SOURCE_DIR}/bench/route_bench.cpp)
    target_link_libraries(route_bench PRIVATE ovcore benchmark::benchmark)
    set_target_properties(route_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endif()
endif()
