# The bedroom's drawing board with a full drawing: a frame of game logic while
# a stroke grows, the same frame drawn by the software renderer, and the
# memory a stroke point costs.
add_executable(bench_drawing ${CMAKE_CURRENT_LIST_DIR}/drawing_bench.cpp)
target_link_libraries(bench_drawing PRIVATE lantern_session lantern_sdl benchmark::benchmark_main)
target_compile_definitions(bench_drawing PRIVATE LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
