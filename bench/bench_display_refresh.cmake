# The whole player of the tests, built only with them.
if(TARGET spindlo_player_builder)
  target_link_libraries(bench_display_refresh PRIVATE spindlo_player_builder)
else()
  set_target_properties(bench_display_refresh PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
