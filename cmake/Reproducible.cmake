# What makes two builds of the same sources in different folders give the same program, and how a
# program run from its build folder finds the source tree's data without naming it inside itself.
#
# Compiler and debugger see the source tree as "." and the build folder as "build" (in file names
# of the debugging information and in __FILE__), so no absolute path of the machine that built
# it ends up in the program. Included before the targets are made: the options apply to them all.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()

# The source tree's assets/ for a program run from its build folder: a one-line marker file beside
# the built program (engine/files/DataFolder reads it). `cmake --install` and the package install the
# program alone, so an installed program never has it and finds its data beside itself.
if(NOT EMSCRIPTEN)  # the page has no build folder to run from
  file(GENERATE OUTPUT "$<TARGET_FILE_DIR:trundlebeak>/trundlebeak-source-assets"
    CONTENT "${PROJECT_SOURCE_DIR}/assets\n")
endif()
