# Toolchain for the Windows x86_64 cross build with Debian's MinGW-w64 (posix thread model, so
# std::thread and std::mutex exist). Finds target libraries only in the MinGW sysroot and in the
# prefix from scripts/build-windows-deps.sh; links statically so the exe needs no MinGW DLLs,
# only libmpg123-0.dll, which the build puts beside it.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTOLLENVARINE_WINDOWS_DEPS=<prefix>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
# CMake cannot derive the binutils prefix from the "-posix" compiler names, so name them.
set(CMAKE_AR ${_mingw}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-ranlib CACHE FILEPATH "")

if(NOT TOLLENVARINE_WINDOWS_DEPS)
  if(DEFINED ENV{TOLLENVARINE_DEPS_CACHE})
    set(_deps "$ENV{TOLLENVARINE_DEPS_CACHE}/prefix")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_deps "$ENV{XDG_CACHE_HOME}/tollenvarine/windows-deps/prefix")
  else()
    set(_deps "$ENV{HOME}/.cache/tollenvarine/windows-deps/prefix")
  endif()
  set(TOLLENVARINE_WINDOWS_DEPS "${_deps}" CACHE PATH
      "Prefix with the cross-built GLEW and libmpg123 (printed by scripts/build-windows-deps.sh)")
endif()
if(NOT EXISTS "${TOLLENVARINE_WINDOWS_DEPS}/lib/libmpg123.dll.a")
  message(FATAL_ERROR "No cross-built libraries in '${TOLLENVARINE_WINDOWS_DEPS}'; "
                      "run scripts/build-windows-deps.sh and pass the prefix it prints as "
                      "-DTOLLENVARINE_WINDOWS_DEPS=<prefix>")
endif()
# try_compile projects read this file again but not our cache, so hand the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOLLENVARINE_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} "${TOLLENVARINE_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the target's .pc files only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${TOLLENVARINE_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# No link time in the executables' headers, so that a build is the same bytes every time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
