# bench_startup runs the player and a minimal Qt Widgets program side by side.
add_executable(startup_reference ${CMAKE_CURRENT_SOURCE_DIR}/startup_reference.cpp)
target_link_libraries(startup_reference PRIVATE Qt6::Widgets spindlo_warnings)
# player_process.h, shared with the benchmarks that play, names the paced ALSA output too.
add_dependencies(bench_startup zavivozo startup_reference spindlo_paced_pcm)
target_compile_definitions(bench_startup PRIVATE
  SPINDLO_PLAYER="$<TARGET_FILE:zavivozo>"
  SPINDLO_PACED_PLUGIN="$<TARGET_FILE:spindlo_paced_pcm>"
  SPINDLO_REFERENCE="$<TARGET_FILE:startup_reference>")
# The life is spent stopped: the benchmark turns the start's play off in the player's store.
target_link_libraries(bench_startup PRIVATE spindlo_platform_sqlite spindlo_settings)
