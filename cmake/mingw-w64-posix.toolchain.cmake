# Cross-compiles for 64-bit Windows with mingw-w64's GCC (Debian:
# g++-mingw-w64-x86-64-posix). Its posix thread model is the one whose
# libstdc++ has std::thread, std::mutex, std::condition_variable and
# std::shared_mutex; the plain x86_64-w64-mingw32-g++ name may point at the
# win32 model, which lacks them, so the compiler is named with its suffix.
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

# Static: an .exe that runs without the compiler's DLLs (libstdc++, libgcc,
# winpthread) beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
