# Cross-compiles quibr.exe for 64-bit Windows with Debian's mingw-w64
# (package g++-mingw-w64-x86-64). The win32 thread flavour needs no
# threading library, and -static puts the C++ run-time into the executable,
# so quibr.exe runs on its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIBR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${QUIBR_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${QUIBR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUIBR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
