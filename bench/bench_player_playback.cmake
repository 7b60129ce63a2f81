# The player program and the paced ALSA output (built for bench_playback) it plays into.
add_dependencies(bench_player_playback zavivozo spindlo_paced_pcm)
target_compile_definitions(bench_player_playback PRIVATE
  SPINDLO_PLAYER="$<TARGET_FILE:zavivozo>"
  SPINDLO_PACED_PLUGIN="$<TARGET_FILE:spindlo_paced_pcm>")
