# Characters: the shelf opening and closing with a full row, and one character
# dropped among many (its own drop resolution and the neighbour sorting).
add_executable(bench_characters ${CMAKE_CURRENT_LIST_DIR}/characters_bench.cpp)
target_link_libraries(bench_characters PRIVATE lantern_characters benchmark::benchmark_main)
