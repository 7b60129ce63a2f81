target_link_libraries(bench_store PRIVATE spindlo_platform_sqlite)
# The reference runs SQLite's own check on the file.
target_link_libraries(bench_store PRIVATE spindlo_sqlite)
