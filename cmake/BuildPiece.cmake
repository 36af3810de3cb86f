# Builds one piece of the game's music: the score (ABC) into a MIDI file with
# abc2midi, which must have nothing to say about it (any warning fails the
# build), then made to loop without a seam by zar-loop-piece.
#   cmake -DABC2MIDI=... -DLOOP_PIECE=... -DSCORE=x.abc -DOUT=x.mid -P BuildPiece.cmake
foreach(var ABC2MIDI LOOP_PIECE SCORE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildPiece.cmake needs -D${var}=...")
  endif()
endforeach()
set(raw "${OUT}.abc2midi")
file(REMOVE "${raw}")
execute_process(COMMAND "${ABC2MIDI}" "${SCORE}" -o "${raw}"
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said_too)
string(APPEND said "${said_too}")
# abc2midi names itself and the file it writes; everything else it prints is a
# warning or an error about the score.
string(REGEX REPLACE "[^\n]*abc2midi[^\n]*\n?" "" said "${said}")
string(REGEX REPLACE "writing MIDI file[^\n]*\n?" "" said "${said}")
string(STRIP "${said}" said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "" OR NOT EXISTS "${raw}")
  file(REMOVE "${raw}")
  message(FATAL_ERROR "${SCORE}: abc2midi does not take the score cleanly:\n${said}")
endif()
execute_process(COMMAND "${LOOP_PIECE}" "${raw}" "${OUT}" RESULT_VARIABLE status)
file(REMOVE "${raw}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCORE}: the piece cannot be made to loop")
endif()
