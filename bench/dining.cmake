# The dining room at its busiest: juice pouring into a cup while another cup is
# dragged and a character holds a third; the frame's game logic and its
# drawing by the software renderer.
add_executable(bench_dining ${CMAKE_CURRENT_LIST_DIR}/dining_bench.cpp)
target_link_libraries(bench_dining PRIVATE lantern_session lantern_sdl benchmark::benchmark_main)
target_compile_definitions(bench_dining PRIVATE LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
