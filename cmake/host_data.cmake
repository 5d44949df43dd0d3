# A cross build (for Windows, or the web page) cannot run its own resource
# packers: the engine's generated data comes from a build for this machine.
# Either the host build that drives this one names itself
# (INTRO_HOST_BUILD_DIR, its data already made), or this build keeps one of
# its own in host/ and brings it up to date before the engine is compiled.
if(INTRO_HOST_BUILD_DIR)
  set(intro_own_host_build OFF)
else()
  set(intro_own_host_build ON)
  set(INTRO_HOST_BUILD_DIR ${PROJECT_BINARY_DIR}/host)
  if(NOT EXISTS ${INTRO_HOST_BUILD_DIR}/intro-generated-data.cmake)
    message(STATUS "Configuring the host build for the resource packers in ${INTRO_HOST_BUILD_DIR}")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${INTRO_HOST_BUILD_DIR}
              -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release -DINTRO_BUILD_TESTS=OFF
              -DINTRO_BUILD_BENCH=OFF -DINTRO_BUILD_DESKTOP=OFF
      RESULT_VARIABLE host_result OUTPUT_QUIET)
    if(NOT host_result EQUAL 0)
      message(FATAL_ERROR "The host build in ${INTRO_HOST_BUILD_DIR} could not be configured")
    endif()
  endif()
endif()
# It names the generated sources in the global properties that
# intro_pack_resource sets (cmake/pack_resource.cmake).
include(${INTRO_HOST_BUILD_DIR}/intro-generated-data.cmake)
get_property(host_data GLOBAL PROPERTY INTRO_GENERATED_DATA)
get_property(host_intro GLOBAL PROPERTY INTRO_GENERATED_ROUTINE_INTRO_RESOURCES)
list(APPEND host_data ${host_intro})
if(intro_own_host_build)
  # Cheap when nothing changed; the host build knows what the data depends on.
  add_custom_target(intro_host_data
    COMMAND ${CMAKE_COMMAND} --build ${INTRO_HOST_BUILD_DIR} --target intro_engine
    BYPRODUCTS ${host_data}
    COMMENT "Packing the resources with the host build"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY INTRO_GENERATED_TARGETS intro_host_data)
endif()
