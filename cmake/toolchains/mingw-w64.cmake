# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread needs), whose tests run under Wine. Only the windowless layers and start-up are
# built this way: Debian ships no Qt for Windows.
#
#   cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64.cmake -DTINTWELL_GUI=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime libraries, so that Wine finds everything a test needs inside the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under Wine, in a prefix of the build's own, quiet unless something fails. Wine
# stores a Windows file name in the encoding of the Unix locale, so the locale is UTF-8 whatever
# the caller's is: in the C locale a name beyond ASCII could not be created at all.
find_program(TINTWELL_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TINTWELL_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env LC_ALL=C.UTF-8 WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
        ${TINTWELL_WINE64})
endif()
