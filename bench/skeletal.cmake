# Skeletal sprites: skinning a rig, a CCD solve, and a room of characters drawn
# by the software renderer.
add_executable(bench_skeletal ${CMAKE_CURRENT_LIST_DIR}/skeletal_bench.cpp)
target_link_libraries(bench_skeletal PRIVATE lantern_sdl benchmark::benchmark_main)
target_compile_definitions(bench_skeletal PRIVATE LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
