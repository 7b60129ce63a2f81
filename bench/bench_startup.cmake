# bench_startup runs the player and a minimal Qt Widgets program side by side.
add_executable(startup_reference ${CMAKE_CURRENT_SOURCE_DIR}/startup_reference.cpp)
target_link_libraries(startup_reference PRIVATE Qt6::Widgets spindlo_warnings)
add_dependencies(bench_startup zavivozo startup_reference)
target_compile_definitions(bench_startup PRIVATE
  SPINDLO_PLAYER="$<TARGET_FILE:zavivozo>"
  SPINDLO_REFERENCE="$<TARGET_FILE:startup_reference>")
# The life is spent stopped: the benchmark turns the start's play off in the player's store.
target_link_libraries(bench_startup PRIVATE spindlo_platform_sqlite spindlo_settings)
