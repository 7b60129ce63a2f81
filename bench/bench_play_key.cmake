# The player program under Xvfb, its keys pressed through the X test extension, and the same
# playback engine in the benchmark for the reference, all into the paced ALSA output.
pkg_check_modules(PLAY_KEY_X11 REQUIRED IMPORTED_TARGET x11 xtst)
target_sources(bench_play_key PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/x_keyboard.cpp)
target_link_libraries(bench_play_key PRIVATE spindlo_platform_cdio spindlo_platform_alsa
  PkgConfig::PLAY_KEY_X11)
add_dependencies(bench_play_key zavivozo spindlo_paced_pcm)
target_compile_definitions(bench_play_key PRIVATE
  SPINDLO_PLAYER="$<TARGET_FILE:zavivozo>"
  SPINDLO_PACED_PLUGIN="$<TARGET_FILE:spindlo_paced_pcm>")
