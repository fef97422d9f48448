# Rendering model and UI: the per-frame draw list and the pointer-over-UI query
# at a room's worth of renderers and a menu's worth of widgets.
add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(bench_render PRIVATE lantern_platform benchmark::benchmark_main)
