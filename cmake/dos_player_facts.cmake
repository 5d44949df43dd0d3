# cmake -DNM=<llvm-nm> -DELF=<INTRO.ELF> -DOUT=<INTRO.LIM> -P dos_player_facts.cmake
# The DOS player's limits from its linked program, for intro-make's budgets:
# block-room (the most bytes of intro it takes), stack-top (where its code,
# data and stack end), memory-paragraphs (the conventional memory it needs,
# the intro's room included) and image-end (where the program file ends and
# an intro begins, from offset 100h), each "NAME HEX".
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} ${ELF} failed")
endif()
set(text "")
foreach(pair "block-room;dosIntroRoom" "stack-top;dosStackTop" "memory-paragraphs;dosMemoryParagraphs"
             "image-end;dosImageEnd")
  list(GET pair 0 name)
  list(GET pair 1 symbol)
  if(NOT symbols MATCHES "(^|\n)([0-9a-f]+) [A-Za-z] ${symbol}(\n|$)")
    message(FATAL_ERROR "${ELF}: no ${symbol}")
  endif()
  string(APPEND text "${name} ${CMAKE_MATCH_2}\n")
endforeach()
file(WRITE ${OUT} "${text}")
