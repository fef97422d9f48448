# Scene files: parse, whole-file check and build of a room-sized scene.
add_executable(bench_scenes ${CMAKE_CURRENT_LIST_DIR}/scenes_bench.cpp)
target_link_libraries(bench_scenes PRIVATE lantern_platform benchmark::benchmark_main)
