# Services: what a frame costs while the house-ad requests are in flight.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_executable(bench_services ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp)
target_link_libraries(bench_services PRIVATE
  lantern_services lantern_http PkgConfig::HTTPLIB PkgConfig::STB benchmark::benchmark_main)
