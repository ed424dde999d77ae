# Run by CPack after it has installed the project into its staging folder and before it builds a
# package from it: gives a Debian package Debian's layout for a game. The program moves from
# bin/ to /usr/games/ (a games-section package without anything there is an error for lintian,
# and Debian keeps its games there) and is stripped the way Debian's own packages strip programs:
# no symbols beyond those needed, no .comment or .note section. Other generators are left alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(staged_prefix "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(staged_program "${staged_prefix}/${CPACK_TRUNDLE_BINDIR}/trundlebeak")
if(NOT EXISTS "${staged_program}")
  message(FATAL_ERROR "DebianLayout: the staged program ${staged_program} is missing")
endif()

file(MAKE_DIRECTORY "${staged_prefix}/games")
file(RENAME "${staged_program}" "${staged_prefix}/games/trundlebeak")
file(GLOB left_in_bindir "${staged_prefix}/${CPACK_TRUNDLE_BINDIR}/*")
if(NOT left_in_bindir)
  file(REMOVE_RECURSE "${staged_prefix}/${CPACK_TRUNDLE_BINDIR}")
endif()

if(NOT CPACK_TRUNDLE_STRIP)
  message(FATAL_ERROR "DebianLayout: no strip program was found when the build was configured")
endif()
execute_process(
  COMMAND "${CPACK_TRUNDLE_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded
          "${staged_prefix}/games/trundlebeak"
  RESULT_VARIABLE strip_status)
if(NOT strip_status EQUAL 0)
  message(FATAL_ERROR "DebianLayout: stripping the program failed (${strip_status})")
endif()
