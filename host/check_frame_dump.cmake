# Runs orrery-host with a frame dump and compares the dump with the golden
# copy checked in beside it; a difference prints both, line by line, so a
# change in what the frame draws reads as a diff.
# FRAMES, when given, is the whole run's --frames.
#   cmake -DHOST=<orrery-host> -DFRAME=<K> [-DFRAMES=N] -DGOLDEN=<file> -DOUT=<file> -P check_frame_dump.cmake
file(REMOVE ${OUT})
set(frame_args)
if(DEFINED FRAMES)
  set(frame_args --frames ${FRAMES})
endif()
execute_process(COMMAND ${HOST} ${frame_args} --dump-frame ${FRAME} ${OUT} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "orrery-host exited with ${status}:\n${output}${errors}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "orrery-host wrote no frame dump to ${OUT}")
endif()
file(READ ${OUT} dumped)
file(READ ${GOLDEN} golden)
if(NOT dumped STREQUAL golden)
  execute_process(COMMAND diff -u ${GOLDEN} ${OUT} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "frame ${FRAME} differs from ${GOLDEN}:\n${difference}")
endif()
