# Run by the test Layers.NoRelativeIncludes (cmake -DSOURCE_DIR=... -P): a layer's include root
# stops "game/PlayField.h" in objects/, but a path relative to the including file
# ("../game/PlayField.h", or "../../game/PlayField.h" from engine/video/) would slip past it, so
# the layers include by their root only. Every file of every layer is read, at any depth.
# LAYERS may name the layers' folders (the default: every layer of the game and its server).
if(NOT LAYERS)
  set(LAYERS engine objects scores game server)
endif()
set(found "")
set(read 0)
foreach(layer ${LAYERS})
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    math(EXPR read "${read} + 1")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\.")
    foreach(line ${lines})
      string(APPEND found "${file}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  # The list as it is (a fatal error's text is re-wrapped), then the failure.
  message(NOTICE "${found}")
  message(FATAL_ERROR "includes by a relative path, which the layers' include roots cannot check (above)")
endif()
message(STATUS "every include of the layers' ${read} files goes through the include roots")
