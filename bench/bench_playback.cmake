# The paced ALSA output both players write to, loaded by alsa-lib from its path.
pkg_check_modules(PACED_ALSA REQUIRED IMPORTED_TARGET alsa)
add_library(spindlo_paced_pcm MODULE ${CMAKE_CURRENT_SOURCE_DIR}/paced_pcm_plugin.c)
target_compile_definitions(spindlo_paced_pcm PRIVATE PIC)
target_link_libraries(spindlo_paced_pcm PRIVATE PkgConfig::PACED_ALSA)
set_target_properties(spindlo_paced_pcm PROPERTIES PREFIX "" OUTPUT_NAME
  "libasound_module_pcm_spindlo_paced")

target_link_libraries(bench_playback PRIVATE spindlo_platform_cdio spindlo_platform_alsa)
target_compile_definitions(bench_playback PRIVATE
  SPINDLO_PACED_PLUGIN="$<TARGET_FILE:spindlo_paced_pcm>")
add_dependencies(bench_playback spindlo_paced_pcm)
