# The robot factory while a part of two sprites is dragged: the frame's game
# logic and its drawing by the software renderer.
add_executable(bench_robots ${CMAKE_CURRENT_LIST_DIR}/robots_bench.cpp)
target_link_libraries(bench_robots PRIVATE lantern_session lantern_sdl benchmark::benchmark_main)
target_compile_definitions(bench_robots PRIVATE LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
