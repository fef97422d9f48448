add_executable(bench_nrbf ${CMAKE_CURRENT_SOURCE_DIR}/nrbf_bench.cpp)
target_link_libraries(bench_nrbf PRIVATE lantern_nrbf benchmark::benchmark_main)
