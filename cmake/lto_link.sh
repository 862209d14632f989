#!/bin/sh
# Runs one link of the LTO build with its code generation spread over as many
# jobs as the build may run (CMAKE_BUILD_PARALLEL_LEVEL), else as the
# processors this link may run on (nproc counts the affinity that taskset or a
# container gives; GCC's own -flto=auto counts every processor the machine has).
# The first argument is the linker's flag that takes the count (-flto= for
# GCC, -Wl,--thinlto-jobs= for clang with lld); the link command follows.
flag="$1"
shift
n="${CMAKE_BUILD_PARALLEL_LEVEL:-}"
case "$n" in
  '' | *[!0-9]* | 0*) n=$(nproc 2> /dev/null || echo 1) ;;
esac
exec "$@" "$flag$n"
