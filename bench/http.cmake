# Desktop web client: what poll() costs a frame, with and without transfers,
# and what refusing hostile answers costs.
add_executable(bench_http ${CMAKE_CURRENT_LIST_DIR}/http_bench.cpp)
target_link_libraries(bench_http PRIVATE lantern_http lantern_http_test_support
  benchmark::benchmark_main)
