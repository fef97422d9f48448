# The room saver: a whole save of a 500-object room, file write included, fsync excluded.
add_executable(bench_persistence ${CMAKE_CURRENT_LIST_DIR}/persistence_bench.cpp)
target_link_libraries(bench_persistence PRIVATE lantern_persistence benchmark::benchmark_main)
