# Cross-compiling the whole program for arm64 with Debian's
# g++-aarch64-linux-gnu, against Debian's arm64 packages unpacked into a
# folder (ZORVIK_ARM64_SYSROOT; scripts/arm64-build.sh makes it). The C
# library and its headers are the cross compiler's own; every other header
# and library comes from the sysroot; moc, rcc, uic and lrelease are the
# build machine's own Qt tools, of the same Qt version.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT ZORVIK_ARM64_SYSROOT)
  set(ZORVIK_ARM64_SYSROOT "$ENV{ZORVIK_ARM64_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${ZORVIK_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "ZORVIK_ARM64_SYSROOT (${ZORVIK_ARM64_SYSROOT}) is not an unpacked arm64 sysroot")
endif()
# Kept for the checks that CMake compiles in folders of their own.
set(ENV{ZORVIK_ARM64_SYSROOT} "${ZORVIK_ARM64_SYSROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORVIK_ARM64_SYSROOT)

# With --sysroot the compiler searches the sysroot's usr/include (and its
# aarch64-linux-gnu folder) after its own C library headers, and the linker
# its lib folders.
set(CMAKE_SYSROOT "${ZORVIK_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${ZORVIK_ARM64_SYSROOT}" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The libraries that the ones we link need in turn. (CMake reads this file
# more than once: the flags are set, not appended.)
set(_zorvik_rpath_link
  "-Wl,-rpath-link,${ZORVIK_ARM64_SYSROOT}/lib/aarch64-linux-gnu -Wl,-rpath-link,${ZORVIK_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_zorvik_rpath_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_zorvik_rpath_link}")

# The test programs are listed (gtest_discover_tests) and run (ctest) under
# qemu-user, with the sysroot as the root of the files they load. qemu does
# not apply that root to every system call's path (not to faccessat, with
# which Qt checks its plugin folder), so Qt is told where its plugins are.
set(CMAKE_CROSSCOMPILING_EMULATOR env
  "QT_PLUGIN_PATH=${ZORVIK_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/qt6/plugins"
  qemu-aarch64 -L "${ZORVIK_ARM64_SYSROOT}")

# pkg-config reads the sysroot's .pc files and puts the sysroot before the
# paths they give.
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_LIBDIR}
  "${ZORVIK_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${ZORVIK_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${ZORVIK_ARM64_SYSROOT}")
set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "")

# Qt's tools run on the build machine.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
# Debian's arm64 Qt was built natively, so it does not look for the build
# machine's Qt by itself; its Qt6Config finds the *Tools packages (such as
# LinguistTools) there when told where the host's Qt is.
set(Qt6HostInfo_DIR /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo CACHE PATH "")
