# Test builds of the DOS program, made by platform/dos (intro_dos_test_program)
# and run by the tests in this folder.

# Runs to the end: keys before and in the loop, then Escape.
intro_dos_test_program(end KEYS "0:'+',150:32,160:13,170:'2',200:'4',230:27")
# The same script, reporting the deepest stack use at the exit.
intro_dos_test_program(stack KEYS "0:'+',150:32,160:13,170:'2',200:'1',300:'4',330:27" REPORT)
