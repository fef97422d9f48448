# App shell: cold start to the menu's first frame, each shipped scene's load,
# the frame in which a scene change lands, and a scene's first drawn frame.
add_executable(bench_shell ${CMAKE_CURRENT_LIST_DIR}/shell_bench.cpp)
target_link_libraries(bench_shell PRIVATE lantern_session lantern_sdl benchmark::benchmark_main)
target_compile_definitions(bench_shell PRIVATE LANTERN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
