# Tweens and animators: what one frame's step costs with many running.
add_executable(bench_tween ${CMAKE_CURRENT_LIST_DIR}/tween_bench.cpp)
target_link_libraries(bench_tween PRIVATE lantern_platform benchmark::benchmark_main)
