# Tools of the graphics device: calibration frames, pixel checks of TGA
# shots and the draw-stream benchmark.
add_executable(gfx_smoke tools/gfx_smoke.cpp)
add_executable(gfx_bench tools/gfx_bench.cpp)
add_executable(pixelprobe tools/pixelprobe.cpp)
foreach(tool gfx_smoke gfx_bench)
  target_link_libraries(${tool} PRIVATE ovcore)
endforeach()
foreach(tool gfx_smoke gfx_bench pixelprobe)
  target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endforeach()
