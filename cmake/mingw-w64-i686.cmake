# Cross-build for 32-bit Windows with mingw-w64 (Debian: g++-mingw-w64-i686-posix), for the
# many older hosts that are 32-bit processes. Nothing of it runs here (Debian's 32-bit wine
# cannot be installed beside wine64 on this machine), so the build has no tests; make
# windows32 checks the DLL's export and import tables instead.
#   cmake -S . -B build-windows32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(LORVEX_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${LORVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LORVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LORVEX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LORVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
