# The town toured whole: the walk of the town flow script from a cold start
# (each scene change, the resident peak) and each free-play room's frame while
# a prop is dragged.
add_executable(bench_tour ${CMAKE_CURRENT_LIST_DIR}/tour_bench.cpp)
target_link_libraries(bench_tour PRIVATE lantern_session benchmark::benchmark_main)
target_compile_definitions(bench_tour PRIVATE
  LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
  LANTERN_TOUR_SCRIPT="${PROJECT_SOURCE_DIR}/tests/app/scripts/town_flow.txt")
