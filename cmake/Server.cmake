# The score server (trundlebeak-server): the layer above the game, its program, its tests and its
# fuzzer's link. Built when the libraries it needs are installed (scripts/install-deps.sh,
# SERVER_PACKAGES); without them the game builds as before and a line says the server is left out.
#
#   server   HTTP (cpp-httplib), SQLite, PostgreSQL (libpqxx), JSON (nlohmann-json), SHA-256
#            (OpenSSL's libcrypto); the game's code plays the games it is sent (engine ... game)
option(TRUNDLE_SERVER "Build the score server when its libraries are installed" ON)
if(NOT TRUNDLE_SERVER)
  return()
endif()
pkg_check_modules(SERVERLIBS IMPORTED_TARGET cpp-httplib sqlite3 libpqxx libcrypto)
find_package(nlohmann_json 3 QUIET)
if(NOT SERVERLIBS_FOUND OR NOT nlohmann_json_FOUND)
  message(STATUS "The score server is not built: it needs libcpp-httplib-dev, libsqlite3-dev, libpqxx-dev, "
    "libssl-dev and nlohmann-json3-dev (scripts/install-deps.sh, SERVER_PACKAGES)")
  return()
endif()

trundle_layer(server trundle_game PkgConfig::SERVERLIBS nlohmann_json::nlohmann_json)
# The program's entry is not part of the layer.
get_target_property(sources trundle_server SOURCES)
list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/server/main.cpp")
set_property(TARGET trundle_server PROPERTY SOURCES ${sources})
target_compile_definitions(trundle_server PRIVATE TRUNDLE_VERSION="${PROJECT_VERSION}")

add_executable(trundlebeak-server server/main.cpp)
target_link_libraries(trundlebeak-server PRIVATE trundle_server trundle_warnings)

if(TRUNDLE_TESTS AND EXISTS "${PROJECT_SOURCE_DIR}/tests/server")
  # The server's cases are a program of their own, which links the server's libraries; the
  # game's suite does not. They start the real server program on the loopback address.
  file(GLOB_RECURSE TRUNDLE_SERVER_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/server/*Test.cpp)
  get_target_property(sources trundle_tests SOURCES)
  list(REMOVE_ITEM sources ${TRUNDLE_SERVER_TEST_SOURCES})
  set_property(TARGET trundle_tests PROPERTY SOURCES ${sources})
  add_executable(trundle_server_tests ${TRUNDLE_SERVER_TEST_SOURCES})
  target_compile_definitions(trundle_server_tests PRIVATE
    TRUNDLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TRUNDLE_SERVER_PROGRAM="$<TARGET_FILE:trundlebeak-server>")
  target_link_libraries(trundle_server_tests PRIVATE trundle_server trundle_testsupport trundle_test_warnings
    GTest::gtest GTest::gtest_main)
  add_dependencies(trundle_server_tests trundlebeak-server)
  # The cases against PostgreSQL (named Postgres*) run in scripts/check_server.sh inside a
  # throw-away cluster (pg_virtualenv); the suite runs the rest.
  gtest_discover_tests(trundle_server_tests
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
    TEST_FILTER "-Postgres*"
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60)
endif()

if(TARGET server_request_fuzzer)
  target_link_libraries(server_request_fuzzer PRIVATE trundle_server)
endif()

# The server's benchmarks (bench/server/): a program of their own, as they link the server layer.
if(TRUNDLE_BENCH)
  add_executable(trundle_server_bench bench/server/ServerBench.cpp)
  target_compile_definitions(trundle_server_bench PRIVATE
    TRUNDLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TRUNDLE_SERVER_PROGRAM="$<TARGET_FILE:trundlebeak-server>")
  target_link_libraries(trundle_server_bench PRIVATE trundle_server trundle_testsupport trundle_test_warnings
    benchmark::benchmark)
  add_dependencies(trundle_server_bench trundlebeak-server)
endif()
