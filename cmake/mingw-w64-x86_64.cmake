# Cross build of the command line for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix). The posix thread model is the one whose
# libstdc++ has std::thread. Everything is linked statically, so the .exe
# needs no DLL beside it.
#
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
#   cmake --build build-windows --target tarvelin-cli
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread inside the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Only the command line: no Qt, GoogleTest or Google Benchmark for this target.
# The tests run the Linux build's checks against the .exe under wine instead
# (scripts/windows-check.sh).
set(TARVELIN_BUILD_GUI OFF CACHE BOOL "Build the desktop program (needs Qt 6)")
set(TARVELIN_BUILD_TESTS OFF CACHE BOOL "Build the unit tests")
set(TARVELIN_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks")

# wine runs the .exe where CMake needs to run a target program.
find_program(TARVELIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TARVELIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELIN_WINE})
endif()
