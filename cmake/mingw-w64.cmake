# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for
# std::thread), linked statically so that the programs need no DLL beside them, and run under
# Wine where a build or a test runs them. The link leaves out the time stamp, so that two builds
# of the same sources give the same .exe.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ostrel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ostrel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ostrel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${ostrel_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ostrel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
# zlib from libz-mingw-w64-dev: its static library, not the DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)

find_program(OSTREL_WINE wine)
if(OSTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OSTREL_WINE})
endif()
