#!/usr/bin/env bash
# Builds netconv with warnings as errors and runs every test, then runs them all again built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and with ThreadSanitizer. Needs the
# packages of setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The sources keep the pinned .clang-format.
find netconv tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNETCONV_WERROR=ON \
    -DNETCONV_BENCH=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNETCONV_WERROR=ON -DNETCONV_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Once more built with ThreadSanitizer, every piece of work split in shares however small
# (NETCONV_SHARE_SIZES), so that each path taken side by side runs under it. Qt is not built for
# it, which needs no suppression: Qt's own threads are not used by a run. The tests that run out
# of memory on purpose want null from the allocator. The window is left out: its tests drive Qt
# Widgets, not the stages. A test that starts a program while worker threads exist starts it with
# posix_spawn, never QProcess (see readByPcbRnd in tests/run/pcb_rnd_test.cpp): ThreadSanitizer
# takes QProcess's clone(CLONE_VM | CLONE_VFORK) for a fork and stops watching the calling thread,
# which gives false reports and hides real ones. die_after_fork keeps its default, so that a
# thread started after such a clone in a process that had threads stops the test.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNETCONV_WERROR=ON -DNETCONV_TSAN=ON \
    -DNETCONV_WINDOW=OFF
cmake --build build-tsan -j "$jobs"
NETCONV_SHARE_SIZES=2,4,64 TSAN_OPTIONS=halt_on_error=1:allocator_may_return_null=1 \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs"

# A short run of the reader's fuzz target keeps it building and its seeds passing. The whole
# build is instrumented from outside, so the fuzzer sees inside every stage.
fuzz_flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DNETCONV_WERROR=ON -DNETCONV_FUZZ=ON \
    -DNETCONV_WINDOW=OFF -DNETCONV_TESTS=OFF -DCMAKE_CXX_FLAGS="$fuzz_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-fuzz --target reader_fuzz -j "$jobs"
mkdir -p build-fuzz/work
build-fuzz/fuzz/reader_fuzz -max_total_time=30 -artifact_prefix=build-fuzz/ build-fuzz/work fuzz/corpus

# The same for the whole-pipeline target: one run per input, in every format, with the promises
# of a run about its files checked after each.
cmake --build build-fuzz --target pipeline_fuzz -j "$jobs"
mkdir -p build-fuzz/pipeline-work
build-fuzz/fuzz/pipeline_fuzz -max_total_time=30 -artifact_prefix=build-fuzz/ \
    build-fuzz/pipeline-work fuzz/pipeline_corpus

# And for the sources: encodings, the readers of the other formats and the naming for a target.
cmake --build build-fuzz --target sources_fuzz -j "$jobs"
mkdir -p build-fuzz/sources-work
build-fuzz/fuzz/sources_fuzz -max_total_time=30 -artifact_prefix=build-fuzz/ \
    build-fuzz/sources-work fuzz/sources_corpus
