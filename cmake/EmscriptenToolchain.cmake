# Toolchain for the `web` preset: Debian's emscripten 3.1.6 as packaged, with
# no emsdk and no manual set-up. Everything it needs from the environment is
# fixed here so a fresh clone builds as root or as a user alike.
#
# - acorn (used by emscripten's JS optimiser on optimised links) is found
#   through NODE_PATH=/usr/share/nodejs, where Debian's node-acorn lives.
# - The config file is Debian's own /usr/share/emscripten/.emscripten
#   (LLVM_ROOT=/usr/bin, BINARYEN_ROOT=/usr, NODE_JS=/usr/bin/node, frozen
#   prebuilt cache), chosen explicitly so a stray ~/.emscripten cannot win.
# - Node 20's fetch breaks the 3.1.6 loader, so node always runs with
#   --no-experimental-fetch.

if(DEFINED ENV{EMSCRIPTEN} AND EXISTS "$ENV{EMSCRIPTEN}/cmake/Modules/Platform/Emscripten.cmake")
  set(SLUICE_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN}")
else()
  set(SLUICE_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
if(NOT EXISTS "${SLUICE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten not found in ${SLUICE_EMSCRIPTEN_ROOT}; run scripts/setup")
endif()

set(SLUICE_NODE_PATH /usr/share/nodejs)
set(_sluice_em_env "NODE_PATH=${SLUICE_NODE_PATH}")
set(ENV{NODE_PATH} "${SLUICE_NODE_PATH}")
if(NOT DEFINED ENV{EM_CONFIG} AND EXISTS "${SLUICE_EMSCRIPTEN_ROOT}/.emscripten")
  set(ENV{EM_CONFIG} "${SLUICE_EMSCRIPTEN_ROOT}/.emscripten")
endif()
if(DEFINED ENV{EM_CONFIG})
  list(APPEND _sluice_em_env "EM_CONFIG=$ENV{EM_CONFIG}")
endif()

# The build (ninja) does not inherit the configure step's environment, so the
# compiler and linker are started through `cmake -E env`.
set(CMAKE_C_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;${_sluice_em_env}")
set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;${_sluice_em_env}")
set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;${_sluice_em_env}")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;${_sluice_em_env}")

find_program(SLUICE_NODE node NAMES node nodejs REQUIRED)
set(_sluice_node_args --no-experimental-fetch)
set(CMAKE_CROSSCOMPILING_EMULATOR "${SLUICE_NODE};${_sluice_node_args}" CACHE STRING
    "Runs the web build's executables (tests) under node")

# Exceptions are part of the ABI: every object and the link must agree, so
# they are switched on here rather than per target (emscripten's default is
# to abort on throw). GoogleTest's EXPECT_THROW needs them.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

include("${SLUICE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
