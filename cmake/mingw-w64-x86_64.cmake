# 64-bit Windows from Debian's mingw-w64, POSIX thread model (the one with std::thread and
# std::mutex). The runtime is linked statically, so the plug-in needs only Windows' own DLLs.
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (vigila_mingw x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${vigila_mingw}-gcc-posix)
set (CMAKE_CXX_COMPILER ${vigila_mingw}-g++-posix)
set (CMAKE_RC_COMPILER ${vigila_mingw}-windres)
# binutils' own archiver: gcc-ar's link-time-optimisation plug-in (nothing here uses LTO)
# spends minutes indexing JUCE's large objects.
set (CMAKE_AR ${vigila_mingw}-ar CACHE FILEPATH "")
set (CMAKE_RANLIB ${vigila_mingw}-ranlib CACHE FILEPATH "")

# Programs from the build machine, libraries and headers from the target only; CMake packages
# from both, since JUCE's package is plain CMake plus a build-machine helper.
set (CMAKE_FIND_ROOT_PATH /usr/${vigila_mingw})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Linked by lld (in its MinGW mode), which reads gcc's objects as they are.
set (vigila_link_flags
     "-static-libgcc -static-libstdc++ -static -wrapper ${CMAKE_CURRENT_LIST_DIR}/mingw-link-with-lld.sh")
set (CMAKE_EXE_LINKER_FLAGS_INIT "${vigila_link_flags}")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "${vigila_link_flags}")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "${vigila_link_flags}")

# A Release plug-in ships without its symbols (half its size).
set (CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
