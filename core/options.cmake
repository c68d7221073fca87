# The core's options, declared here once: read by the project's top level
# before anything else and by the core itself when it is built on its own or
# inside another project, where the first reading decides. Their defaults
# follow whether the including project is the top level: a project that
# builds the core with add_subdirectory(core) installs and builds only its
# own parts unless it asks for the core's as well.
option(QZT38_INSTALL_CORE "Install the core's library, headers, CMake package and pkg-config file"
  ${PROJECT_IS_TOP_LEVEL})
option(QZT38_BUILD_SHARED "Build the shared library of the C interface, libqzt38.so" ${PROJECT_IS_TOP_LEVEL})
# Build tuning of the core to leave out, for bench/tuning-bench.sh, which
# measures each piece against a build without it.
set(QZT38_BENCH_LEAVE_OUT "" CACHE STRING "Build tuning of the core to leave out, for its benchmark")
