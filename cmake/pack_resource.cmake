# intro_pack_resource(<target> TOOL <tool> SOURCES <file>... OUTPUT <name.cpp>
#                     COMMENT <text>)
# Runs `<tool> <file>... <out>` at build time, out being generated/<name.cpp>
# in the build tree, and adds it to the engine's sources (the global property
# INTRO_GENERATED_DATA, read by src/CMakeLists.txt, and the target
# in INTRO_GENERATED_TARGETS, which the engine depends on).
function(intro_pack_resource target)
  cmake_parse_arguments(ARG "" "TOOL;OUTPUT;COMMENT" "SOURCES" ${ARGN})
  set(out ${PROJECT_BINARY_DIR}/generated/${ARG_OUTPUT})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
    COMMAND ${ARG_TOOL} ${ARG_SOURCES} ${out}
    DEPENDS ${ARG_TOOL} ${ARG_SOURCES}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${out})
  set_property(GLOBAL APPEND PROPERTY INTRO_GENERATED_DATA ${out})
  set_property(GLOBAL APPEND PROPERTY INTRO_GENERATED_TARGETS ${target})
endfunction()
