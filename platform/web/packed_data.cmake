# The web page's packed resources. The packers are host programs, so a host
# build of their own (build/web/host) makes them; this configure step sets it
# up and reads where it puts the packed sources, and the build runs it first.
set(INTRO_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(INTRO_HOST_LIST ${INTRO_HOST_DIR}/packed-data.txt)
find_program(INTRO_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${INTRO_HOST_DIR} -G Ninja
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${INTRO_HOST_CXX}
          -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF -DINTRO_BUILD_DESKTOP=OFF
          -DINTRO_DATA_LIST=${INTRO_HOST_LIST}
  RESULT_VARIABLE host_result
  OUTPUT_QUIET)
if(NOT host_result EQUAL 0)
  message(FATAL_ERROR "The host build of the resource packers (${INTRO_HOST_DIR}) failed to configure")
endif()
file(READ ${INTRO_HOST_LIST} packed_data)
set_property(GLOBAL PROPERTY INTRO_GENERATED_DATA ${packed_data})
file(GLOB packed_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/resources/data/*)
file(GLOB_RECURSE packer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*)
add_custom_command(
  OUTPUT ${packed_data}
  COMMAND ${CMAKE_COMMAND} --build ${INTRO_HOST_DIR} --target intro_engine
  DEPENDS ${packed_sources} ${packer_sources}
  COMMENT "Packing the resources in the host build"
  VERBATIM)
