# Cross-builds the Windows executable with Debian's mingw-w64 (64-bit); the
# one description of the cross toolchain, which the dependency builds
# (scripts/lib/deps-windows.sh) use too.
# The posix thread model is named explicitly: with both installed the win32
# one wins the alternative, and its libstdc++ has no std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(OSTREL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OSTREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTREL_MINGW_TRIPLET}-windres)

# The cross-built dependencies come first, then the toolchain's own files.
set(CMAKE_FIND_ROOT_PATH ${OSTREL_WINDOWS_PREFIX} /usr/${OSTREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTREL_WINDOWS_PREFIX)
# wx-config names zlib and libjpeg by -l alone; they live in prefixes of
# their own.
foreach(prefix IN LISTS OSTREL_WINDOWS_PREFIX)
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -L${prefix}/lib")
endforeach()

# Tests run under Wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(OSTREL_WINE NAMES wine wine64)
    if(OSTREL_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${OSTREL_WINE})
    endif()
endif()
