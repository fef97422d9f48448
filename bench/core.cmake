# Interaction core: one drop resolution in a crowded room, and whole frames of
# a room while a prop is dragged.
add_executable(bench_core ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp)
target_link_libraries(bench_core PRIVATE lantern_core lantern_characters lantern_persistence
                                         lantern_shell lantern_session
                                         benchmark::benchmark_main)
target_compile_definitions(bench_core PRIVATE LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
