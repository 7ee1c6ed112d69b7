# Libraries from Debian packages; nothing is downloaded at build time.
#
# sluice_thirdparty  header-only nlohmann-json and stb, as system includes so
#                    their warnings stay out of ours. Write
#                    `#include <nlohmann/json.hpp>` and `#include <stb_image.h>`;
#                    define STB_*_IMPLEMENTATION in one engine source (Debian's
#                    libstb.so is not linked: the web build cannot use it).
# GTest::gtest, GTest::gtest_main, GTest::gmock  from libgtest-dev natively,
#                    compiled from /usr/src/googletest for the web.

add_library(sluice_thirdparty INTERFACE)

# The emscripten toolchain only searches its own sysroot; these headers are
# target independent, so look on the host explicitly.
find_path(SLUICE_JSON_INCLUDE_DIR nlohmann/json.hpp
  PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH)
find_path(SLUICE_STB_INCLUDE_DIR stb_image.h
  PATHS /usr/include/stb /usr/local/include/stb NO_CMAKE_FIND_ROOT_PATH)
if(NOT SLUICE_JSON_INCLUDE_DIR OR NOT SLUICE_STB_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann-json3-dev and libstb-dev are needed; run scripts/setup")
endif()

if(EMSCRIPTEN)
  # Adding /usr/include itself would pull glibc headers into the web build,
  # so the two header trees are linked into a folder of their own.
  set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${_host_headers})
  foreach(_pair "nlohmann;${SLUICE_JSON_INCLUDE_DIR}/nlohmann" "stb;${SLUICE_STB_INCLUDE_DIR}")
    list(GET _pair 0 _name)
    list(GET _pair 1 _target)
    if(NOT EXISTS ${_host_headers}/${_name})
      file(CREATE_LINK ${_target} ${_host_headers}/${_name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(sluice_thirdparty SYSTEM INTERFACE ${_host_headers} ${_host_headers}/stb)
else()
  target_include_directories(sluice_thirdparty SYSTEM INTERFACE ${SLUICE_JSON_INCLUDE_DIR} ${SLUICE_STB_INCLUDE_DIR})
endif()

if(EMSCRIPTEN)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # No threads in the web build.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
