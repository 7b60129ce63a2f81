target_link_libraries(bench_store PRIVATE spindlo_platform_sqlite)
# The reference runs SQLite's own check on the file.
pkg_check_modules(SQLITE3_FOR_BENCH REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(bench_store PRIVATE PkgConfig::SQLITE3_FOR_BENCH)
