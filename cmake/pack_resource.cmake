# intro_pack_resource(<target> TOOL <tool> SOURCES <file>... OUTPUT <name.cpp>
#                     [ROUTINE <NAME>] COMMENT <text>)
# Runs `<tool> <file>... <out>` at build time, out being generated/<name.cpp>
# in the build tree, and adds it to the engine's sources: as data every
# machine takes (the global property INTRO_GENERATED_DATA), or with ROUTINE as
# the portable source of that replaceable routine (the global property
# INTRO_GENERATED_ROUTINE_<NAME>), both read by src/CMakeLists.txt; the target
# goes in INTRO_GENERATED_TARGETS, which the engine depends on.
function(intro_pack_resource target)
  cmake_parse_arguments(ARG "" "TOOL;OUTPUT;ROUTINE;COMMENT" "SOURCES" ${ARGN})
  set(out ${PROJECT_BINARY_DIR}/generated/${ARG_OUTPUT})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
    COMMAND ${ARG_TOOL} ${ARG_SOURCES} ${out}
    DEPENDS ${ARG_TOOL} ${ARG_SOURCES}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${out})
  if(ARG_ROUTINE)
    set_property(GLOBAL PROPERTY INTRO_GENERATED_ROUTINE_${ARG_ROUTINE} ${out})
  else()
    set_property(GLOBAL APPEND PROPERTY INTRO_GENERATED_DATA ${out})
  endif()
  set_property(GLOBAL APPEND PROPERTY INTRO_GENERATED_TARGETS ${target})
endfunction()
