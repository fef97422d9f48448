# Characters: the shelf opening and closing with a full row, one character
# dropped among many (its own drop resolution and the neighbour sorting), and
# whole frames of the playroom while something is dragged.
add_executable(bench_characters ${CMAKE_CURRENT_LIST_DIR}/characters_bench.cpp)
target_link_libraries(bench_characters PRIVATE lantern_characters lantern_persistence lantern_session
                                               benchmark::benchmark_main)
target_compile_definitions(bench_characters PRIVATE
  LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
