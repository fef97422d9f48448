# Services: what a frame costs while the house-ad requests are in flight, and
# the first frame that draws the house-ad picture.
add_executable(bench_services ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp)
target_link_libraries(bench_services PRIVATE
  lantern_services lantern_http lantern_sdl lantern_http_test_support benchmark::benchmark_main)
