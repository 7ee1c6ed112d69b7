include(GoogleTest)

# Paths that tests, benchmarks and developer tools compile in, and the helper
# that turns a list of GoogleTest sources into a CTest-registered executable.
#
#   SLUICE_SOURCE_DIR    the repository
#   SLUICE_CONTENT_DIR   <repo>/content (levels, islands, languages...)
#   SLUICE_FIXTURES_DIR  <repo>/tests/fixtures
#   SLUICE_FONTS_DIR     <build>/fonts (copied from the Debian font packages)
#   SLUICE_TEST_TMP_DIR  <build>/test-tmp, a scratch folder tests may write to
#   SLUICE_BUILT_CONTENT_DIR  <build>/built-content, what the build draws from
#                        the content (screenshots/: the level pictures)
#
# On the web these are the same host paths: test binaries are linked with
# NODERAWFS, so under node they read and write the real file system.

set(SLUICE_FONTS_DIR ${CMAKE_BINARY_DIR}/fonts)
set(SLUICE_TEST_TMP_DIR ${CMAKE_BINARY_DIR}/test-tmp)
set(SLUICE_BUILT_CONTENT_DIR ${CMAKE_BINARY_DIR}/built-content)
file(MAKE_DIRECTORY ${SLUICE_TEST_TMP_DIR})

# Fonts come from Debian and are never committed.
set(SLUICE_FONT_FILES
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
foreach(_font ${SLUICE_FONT_FILES})
  if(EXISTS ${_font})
    file(COPY ${_font} DESTINATION ${SLUICE_FONTS_DIR})
  else()
    message(WARNING "${_font} missing (fonts-dejavu-core, fonts-droid-fallback); run scripts/setup")
  endif()
endforeach()

add_library(sluice_paths INTERFACE)
target_compile_definitions(sluice_paths INTERFACE
  SLUICE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  SLUICE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
  SLUICE_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
  SLUICE_FONTS_DIR="${SLUICE_FONTS_DIR}"
  SLUICE_TEST_TMP_DIR="${SLUICE_TEST_TMP_DIR}"
  SLUICE_BUILT_CONTENT_DIR="${SLUICE_BUILT_CONTENT_DIR}")

# Sanitizer reports stop the test; leaks count as failures.
set(SLUICE_TEST_ENVIRONMENT
  "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# Desktop windows open in a virtual X display. -noreset: Xvfb otherwise
# restarts whenever its last client leaves, and a window opened during the
# restart finds no display. Mesa keeps allocations until exit, which leak
# checking would report.
find_program(SLUICE_XVFB_RUN xvfb-run)
if(SLUICE_XVFB_RUN)
  set(SLUICE_XVFB ${SLUICE_XVFB_RUN} -a -s "-screen 0 1280x720x24 -noreset")
endif()
set(SLUICE_DESKTOP_ENVIRONMENT
  "ALSOFT_DRIVERS=null"
  "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# sluice_add_gtest(<target> <sources>...)
# Links GoogleTest's main and gmock. Natively every test case becomes its own
# CTest test; on the web the whole executable is one CTest test, because each
# node start costs far more than the tests themselves.
function(sluice_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE sluice_paths GTest::gmock GTest::gtest_main)
  if(EMSCRIPTEN)
    target_link_options(${name} PRIVATE
      -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/cmake/node-env.js")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/node-env.js)
    add_test(NAME ${name} COMMAND ${name})
    # Emscripten reports a terminal on stdout, so colours would fill the log.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "GTEST_COLOR=no")
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${SLUICE_TEST_ENVIRONMENT}")
  endif()
endfunction()
