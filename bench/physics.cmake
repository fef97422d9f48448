# 2D physics queries: circle overlap, downward ray and the resync after a move,
# at a room's worth of colliders.
add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp)
target_link_libraries(bench_physics PRIVATE lantern_platform benchmark::benchmark_main)
