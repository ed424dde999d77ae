# The game on a web page, built with Emscripten (emcmake cmake): build-web/index.html with its
# .js, .wasm and .data. Included by the top-level file in place of the desktop's targets.
#
# SDL 1.2 is Emscripten's emulation (-sUSE_SDL=1); the engine replaces its surfaces, pictures and
# fonts with its own (engine/platform/web/), so that the page draws the desktop's pixels. The data
# (pictures, font, sounds, the committed replays) is preloaded into the page's file system from a
# folder made at build time: the desktop's decoding of every JPEG as a lossless picture under
# the same name, and glyph sheets of the font made with the desktop's SDL_ttf
# (tools/web/WebAssets.cpp, built for the build machine), at every size the game's sources ask for
# (tools/web/font-sizes.sh; the build stops when it cannot tell one). After the link the page is
# finished (tools/web/finish-page.py): its icons from art/icon.svg, the web app manifest, the
# service worker (sw.js) and the version, so that the page installs and plays offline.
set(TRUNDLE_EMSCRIPTEN_SDL "${EMSCRIPTEN_SYSROOT}/include/SDL")
add_library(trundle_web_platform INTERFACE)
target_include_directories(trundle_web_platform INTERFACE "${PROJECT_SOURCE_DIR}/engine/platform/web/include"
  "${TRUNDLE_EMSCRIPTEN_SDL}")
target_compile_options(trundle_web_platform INTERFACE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/engine/platform/web/WebSdl.h" -sUSE_SDL=1)

trundle_layer(engine trundle_web_platform)
file(GLOB TRUNDLE_WEB_ENGINE CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/engine/platform/web/*.cpp")
# The desktop's window placement talks to the window system, its pads number their buttons as
# its SDL library does, and its host is a process of its own; the page has files of its own for
# them (engine/platform/web/*Web.cpp).
get_target_property(engine_sources trundle_engine SOURCES)
list(REMOVE_ITEM engine_sources "${PROJECT_SOURCE_DIR}/engine/video/WindowPlacement.cpp"
  "${PROJECT_SOURCE_DIR}/engine/input/GamePadsOrder.cpp" "${PROJECT_SOURCE_DIR}/engine/platform/ProgramHost.cpp")
set_target_properties(trundle_engine PROPERTIES SOURCES "${engine_sources};${TRUNDLE_WEB_ENGINE}")
trundle_game_layers()

# The page's data folder, made by the build machine's own compiler and SDL.
set(TRUNDLE_WEB_DATA "${PROJECT_BINARY_DIR}/page-data")
set(TRUNDLE_HOST_TOOLS "${PROJECT_BINARY_DIR}/host-tools")
file(GLOB TRUNDLE_ASSETS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*" "${PROJECT_SOURCE_DIR}/assets/sounds/*")
file(GLOB TRUNDLE_PAGE_REPLAYS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/game/fixtures/replays/*.replay")
# The font sizes, looked for in the sources at every build; the file changes only with them.
set(TRUNDLE_FONT_SIZES "${PROJECT_BINARY_DIR}/font-sizes.txt")
add_custom_target(trundle_font_sizes
  COMMAND "${PROJECT_SOURCE_DIR}/tools/web/font-sizes.sh" "${PROJECT_SOURCE_DIR}" "${TRUNDLE_FONT_SIZES}"
  BYPRODUCTS "${TRUNDLE_FONT_SIZES}"
  COMMENT "Finding the font sizes the game draws text at")
add_custom_command(OUTPUT "${TRUNDLE_WEB_DATA}/stamp"
  COMMAND "${PROJECT_SOURCE_DIR}/tools/web/make-page-data.sh" "${PROJECT_SOURCE_DIR}" "${TRUNDLE_HOST_TOOLS}"
          "${TRUNDLE_FONT_SIZES}" "${TRUNDLE_WEB_DATA}"
  DEPENDS ${TRUNDLE_ASSETS} ${TRUNDLE_PAGE_REPLAYS} "${PROJECT_SOURCE_DIR}/tools/web/WebAssets.cpp"
          "${PROJECT_SOURCE_DIR}/engine/platform/web/GlyphSheet.cpp" "${PROJECT_SOURCE_DIR}/engine/platform/web/GlyphSheet.h"
          "${PROJECT_SOURCE_DIR}/tools/web/make-page-data.sh" "${TRUNDLE_FONT_SIZES}" trundle_font_sizes
  COMMENT "Making the page's data with the desktop's SDL")
add_custom_target(trundle_page_data DEPENDS "${TRUNDLE_WEB_DATA}/stamp")

# The program's one entry, the desktop's; the page's host (engine/platform/web/ProgramHostWeb.cpp)
# finds the data laid out under /<program> below (GameFiles::Program).
set(TRUNDLE_PAGE_ROOT "/trundlebeak")
add_executable(index game/main.cpp)
add_dependencies(index trundle_page_data)
set_target_properties(index PROPERTIES SUFFIX ".html")
target_link_libraries(index PRIVATE trundle_game trundle_warnings trundle_web_platform)
set(TRUNDLE_WEB_DIR "${PROJECT_SOURCE_DIR}/engine/platform/web")
target_link_options(index PRIVATE
  -sUSE_SDL=1 -sSTB_IMAGE=1 -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain]
  -sENVIRONMENT=web -sMINIFY_HTML=0
  "SHELL:--preload-file ${TRUNDLE_WEB_DATA}/share@${TRUNDLE_PAGE_ROOT}/share"
  "SHELL:--preload-file ${TRUNDLE_WEB_DATA}/replays@${TRUNDLE_PAGE_ROOT}/replays"
  "SHELL:--preload-file ${TRUNDLE_WEB_DATA}/glyphs@${TRUNDLE_PAGE_ROOT}/glyphs"
  "SHELL:--pre-js ${TRUNDLE_WEB_DIR}/WebPage.js"
  "SHELL:--shell-file ${TRUNDLE_WEB_DIR}/shell.html")
set_property(TARGET index APPEND PROPERTY LINK_DEPENDS
  "${TRUNDLE_WEB_DIR}/WebPage.js" "${TRUNDLE_WEB_DIR}/shell.html" "${TRUNDLE_WEB_DATA}/stamp"
  "${TRUNDLE_WEB_DIR}/ServiceWorker.js" "${TRUNDLE_WEB_DIR}/manifest.webmanifest"
  "${PROJECT_SOURCE_DIR}/tools/web/finish-page.py" "${PROJECT_SOURCE_DIR}/art/icon.svg")
add_custom_command(TARGET index POST_BUILD
  COMMAND "${PROJECT_SOURCE_DIR}/tools/web/finish-page.py" "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}"
  COMMENT "Finishing the page: icons, manifest, service worker and version")
