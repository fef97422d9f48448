# Props with behaviour of their own: a frame of a room full of them while an arm
# is dragged, a locker toggle, and the room's save and restore.
add_executable(bench_props ${CMAKE_CURRENT_LIST_DIR}/props_bench.cpp)
target_link_libraries(bench_props PRIVATE lantern_core lantern_characters lantern_persistence
                                          benchmark::benchmark_main)
