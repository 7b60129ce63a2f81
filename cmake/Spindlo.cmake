# Build conventions shared by every subsystem.

add_library(spindlo_warnings INTERFACE)
target_compile_options(spindlo_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(SPINDLO_WERROR)
  target_compile_options(spindlo_warnings INTERFACE -Werror)
  # GCC 12 reports moved-from std::optional members as maybe-uninitialized at -O2; keep the
  # warning, but do not fail on its false positives.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(spindlo_warnings INTERFACE -Wno-error=maybe-uninitialized)
  endif()
endif()
if(SPINDLO_SANITIZE)
  target_compile_options(spindlo_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(spindlo_warnings INTERFACE -fsanitize=address,undefined)
endif()

# spindlo_subsystem(NAME [DEPS ...]): a static library spindlo_NAME from the sources of the
# calling folder. Includes are written from the project root ("cd/cd_control.h").
function(spindlo_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(spindlo_${name} STATIC ${sources} ${headers})
    target_include_directories(spindlo_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(spindlo_${name} PUBLIC ${ARG_DEPS} PRIVATE spindlo_warnings)
  else()
    add_library(spindlo_${name} INTERFACE ${headers})
    target_include_directories(spindlo_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(spindlo_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# spindlo_adapter_module(ADAPTER ENTRY_SOURCE): the adapter spindlo_platform_ADAPTER as the
# program's module spindlo-ADAPTER.so, built from ENTRY_SOURCE (which the static library leaves
# out) into SPINDLO_MODULE_DIR of the build tree, where the program looks for it as it does
# below the install prefix. The static libraries inside stay the module's own, and every symbol
# is resolved when it is linked (not under a sanitizer, whose runtime is the executable's).
function(spindlo_adapter_module adapter entry)
  set(target spindlo_${adapter}_module)
  add_library(${target} MODULE ${entry})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME spindlo-${adapter}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${SPINDLO_MODULE_DIR})
  target_link_libraries(${target} PRIVATE spindlo_platform_${adapter} spindlo_warnings)
  target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
  if(NOT SPINDLO_SANITIZE)
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${SPINDLO_MODULE_DIR})
endfunction()
