# Run by the test Layers.NoRelativeIncludes (cmake -DSOURCE_DIR=... -P): a layer's include root
# stops "game/PlayField.h" in objects/, but a path relative to the including file
# ("../game/PlayField.h") would slip past it, so the layers include by their root only.
set(found "")
foreach(layer engine objects scores game)
  file(GLOB files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\.")
    foreach(line ${lines})
      string(APPEND found "${file}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes by a relative path, which the layers' include roots cannot check:\n${found}")
endif()
message(STATUS "every include of the layers goes through the include roots")
