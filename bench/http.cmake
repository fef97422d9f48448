# Desktop web client: what poll() costs a frame, with and without transfers.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_executable(bench_http ${CMAKE_CURRENT_LIST_DIR}/http_bench.cpp)
target_link_libraries(bench_http PRIVATE lantern_http PkgConfig::HTTPLIB benchmark::benchmark_main)
