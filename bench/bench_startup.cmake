# bench_startup runs the player and a minimal Qt Widgets program side by side.
add_executable(startup_reference ${CMAKE_CURRENT_SOURCE_DIR}/startup_reference.cpp)
target_link_libraries(startup_reference PRIVATE Qt6::Widgets spindlo_warnings)
add_dependencies(bench_startup zavivozo startup_reference)
target_compile_definitions(bench_startup PRIVATE
  SPINDLO_PLAYER="$<TARGET_FILE:zavivozo>"
  SPINDLO_REFERENCE="$<TARGET_FILE:startup_reference>")
