# Guided activities of the house: the busiest frame of the bathroom's tap
# repair (a part dragged, the sprays and the filling tub) and of the kitchen's
# hot dog (a bottle pouring, a chicken cooking), as game logic and as drawn by
# the software renderer at 1200 x 800.
add_executable(bench_activities ${CMAKE_CURRENT_LIST_DIR}/activities_bench.cpp)
target_link_libraries(bench_activities PRIVATE lantern_session lantern_sdl benchmark::benchmark_main)
target_compile_definitions(bench_activities PRIVATE LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
