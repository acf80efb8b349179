# Runs orrery-host and checks both its exit status and its summary: the
# default scene must say what it did, line by line, and exit 0.
# FRAMES, when given, is passed as --frames: the summary then counts that many.
#   cmake -DHOST=<path to orrery-host> [-DFRAMES=N] -P check_default_scene.cmake
set(frame_args)
set(frames 8)
if(DEFINED FRAMES)
  set(frame_args --frames ${FRAMES})
  set(frames ${FRAMES})
endif()
# The scene's two delayed destructions fall due once the frames pass 0.05 and
# 0.1 seconds (single-precision delays, so the fourth and seventh frames).
if(frames LESS 4)
  set(due 0)
elseif(frames LESS 7)
  set(due 1)
else()
  set(due 2)
endif()
execute_process(COMMAND ${HOST} ${frame_args} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "orrery-host exited with ${status}")
endif()
foreach(line
    "entities created: 4 "
    "components: 3 DrawOrderGroup"
    "hand world position: \\(1, 2, 3\\)"
    "hand world rotation: \\(0, 0, 0, 1\\), sibling index 0"
    "cloned: arm with 1 child"
    "saved: 7 objects to a binary stream and [0-9]+ bytes of JSON text"
    "reloaded equal: yes \\(7 objects\\)"
    "destroyed at once: scratch entity, its transform's id resolves: no"
    "frame ${frames}: 1 cameras rendered, 4 draw calls"
    "update passes: ${frames} frames, timed callbacks run: ${due}\n"
    "settings: text 'default scene', metadata scene = 'root > arm > hand'"
    "settings profile: 1, I5 set to 3 reads 2"
    "sprite: 64 x 32 made, pixels per unit 64"
    "playback: speed -0.5, normalised time 0.75"
    "font: (status 0, faces in the file 1, glyph of 'A' [1-9][0-9]*|.* is not installed)"
    "node container: live links 1, the moved node's sibling index 1"
    "rational time: 48000 \\+ 24000 ticks at 48000/1 = 72000 ticks, 1.5 s; float curve at 1.5 = 15"
    "colour gradient: red to blue at 0.5 = \\(0.50, 0.00, 0.50, 0.50\\)"
    "preference: 'default scene runs' set to 5 written, reads 5"
    "2D world: a ball dropped from \\(0, 10\\) is at \\(0, [0-9.]+\\) after 60 steps, bodies: 1"
    "multi-module: mode A set to 5 reads 3, value A \\(mode 3\\) reads \\(0, 1000\\), position 4 wrapped by 1.5 reads 4, block 03 lists 1 object"
    "sample provider: 100 stereo frames pushed, 100 of [0-9]+ available; messages: 3 posted, 3 taken \\(17 bytes\\)"
    "node tree: 12 nodes built below the root, 12 counted, 12 flagged, saved state [0-9]+ bytes"
    "camera lens: 50 mm on 36 x 24 gives a field of view of 26.99 degrees"
    "media: video decoder (found|not found)"
    "shape offset: a 2 x 2 square grown by 0.5 has 4 points"
    "delayed invoke: 'Fire' pending yes, 1 ran in the next frame, pending after: no"
    "grid data: resolution 33, size \\(256, 50, 256\\)"
    "2D components: a ball dropped from \\(-6, 10\\) is at \\(-6, [0-9.]+\\) after 60 frames; the pinned link is at \\(6.0, 10.0\\), its bob 2.00 from it"
    "shut down")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the summary lacks '${line}'")
  endif()
endforeach()
