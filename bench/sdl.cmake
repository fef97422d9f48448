# Desktop backend: drawing a frame with the software renderer, the path of
# headless runs, screenshots and machines without a graphics driver.
add_executable(bench_sdl ${CMAKE_CURRENT_LIST_DIR}/sdl_bench.cpp)
target_link_libraries(bench_sdl PRIVATE lantern_sdl benchmark::benchmark_main)
