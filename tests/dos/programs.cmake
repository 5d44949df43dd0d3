# Test builds of the DOS program, made by platform/dos (intro_dos_test_program)
# and run by the tests in this folder.

# Runs to the end: keys before and in the loop, then Escape.
intro_dos_test_program(end KEYS "0:'+',150:32,160:13,170:'2',200:'4',230:27")
# The same script, reporting the deepest stack use at the exit.
intro_dos_test_program(stack KEYS "0:'+',150:32,160:13,170:'2',200:'1',300:'4',330:27" REPORT)

# Frozen frames, compared with intro-capture's frames of the same script.
# Fade-in (recorded frames 65-128).
intro_dos_test_program(fadein FREEZE 100)
# Loop frame 25 at level 3: the first transition runs (loop frames 10-30).
intro_dos_test_program(trans3 FREEZE 153)
# Level 0 after "1" (typed after frame 140): unpaced frames, reflection frozen.
intro_dos_test_program(level0 KEYS "140:'1'" FREEZE 260)
# Exit fade: Escape typed after frame 160 ends the loop one frame later.
intro_dos_test_program(exitfade KEYS "160:27" FREEZE 190)

# BYTES: memcpy, memset and memmove across the 64 KB line, and drawRunRows
# against the portable routine (bytes_check.cpp).
set(bytes_objects)
intro_dos_compile(bytes_objects bytes ${CMAKE_CURRENT_LIST_DIR}/bytes_check.cpp)
intro_dos_compile(bytes_objects bytes ${INTRO_DOS_DIR}/services.cpp)
intro_dos_compile(bytes_objects bytes ${INTRO_DOS_DIR}/release.cpp)
intro_dos_compile(bytes_objects bytes ${INTRO_DOS_DIR}/memory.cpp)
intro_dos_compile(bytes_objects bytes ${INTRO_DOS_DIR}/bytes.cpp)
intro_dos_compile(bytes_objects bytes ${INTRO_DOS_DIR}/run_rows_386.cpp)
intro_dos_link(intro-dos-test-bytes ${CMAKE_CURRENT_BINARY_DIR}/test/bytes ${bytes_objects})
