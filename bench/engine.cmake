# Engine core: frame step against object count, scene load, memory per object.
add_executable(bench_engine ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(bench_engine PRIVATE lantern_platform benchmark::benchmark_main)
