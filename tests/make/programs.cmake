# The DOS test build of the second intro (tests/make/CMakeLists.txt makes the
# intro), included by platform/dos where the DOS builds are defined.
set(INTRO_SECOND_DIR ${PROJECT_BINARY_DIR}/tests/make/second CACHE INTERNAL "The second intro, made")
intro_dos_test_program(second FREEZE 350 INTRO ${INTRO_SECOND_DIR}/second.intro)
add_dependencies(intro-dos-test-second second-intro)
