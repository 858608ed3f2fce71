# Cross-builds the Windows programs with mingw-w64 and runs them under Wine.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The libraries the build needs beyond the compiler's own (the Windows build of
# the cryptography library, GoogleTest, links to the header-only libraries) are
# laid out by scripts/test-windows in a cache folder outside the tree:
# TOLVANE_WINDOWS_CACHE, by default ~/.cache/tolvane-windows. The Wine prefix
# that runs the programs is the build folder's own: wine/ inside it.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix compilers: the plain ones use the win32 thread model, which has
# no std::thread or std::mutex.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT TOLVANE_WINDOWS_CACHE)
  if(DEFINED ENV{TOLVANE_WINDOWS_CACHE})
    set(TOLVANE_WINDOWS_CACHE "$ENV{TOLVANE_WINDOWS_CACHE}")
  else()
    set(TOLVANE_WINDOWS_CACHE "$ENV{HOME}/.cache/tolvane-windows")
  endif()
endif()
set(TOLVANE_WINDOWS_DEPS "${TOLVANE_WINDOWS_CACHE}/prefix")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOLVANE_WINDOWS_CACHE)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TOLVANE_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${TOLVANE_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The compiler does not look in the build machine's include folder; the
# header-only libraries are reached through a folder of links to them, taken
# as system headers so that their warnings do not fail the build.
set(CMAKE_C_FLAGS_INIT "-isystem ${TOLVANE_WINDOWS_DEPS}/include")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${TOLVANE_WINDOWS_DEPS}/include")

# Without the runtime linked in, the programs do not start under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here (test discovery, ctest) run under Wine in the build
# folder's prefix, which scripts/test-windows sets up (null display driver, no
# debugger), with the Chinese ANSI code page of the target machines.
find_program(TOLVANE_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TOLVANE_WINE64 wine64)
if(TOLVANE_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env
      "WINEPREFIX=${CMAKE_BINARY_DIR}/wine"
      WINEARCH=win64
      WINEDEBUG=-all
      LC_ALL=zh_CN.GBK
      "${TOLVANE_WINE64}")
endif()
