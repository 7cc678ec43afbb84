#!/usr/bin/env bash
# Builds everything and runs every test (the tests that open windows run under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DORVA_BUILD_DIR:-build}
jobs=$(nproc)

# Every build goes through ccache when it is installed (CMake finds it). Paths are taken relative
# to the checkout and the build folder is left out of the key, so that a build folder reuses what
# another one compiled the same way (JUCE's juceaide, built while each folder is configured) and
# every build reuses what an earlier run compiled in another folder or checkout.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Three builds: the main one, and the saved-state checks (label "sanitize") twice more under the
# sanitizers. AddressSanitizer with UndefinedBehaviorSanitizer runs the replay test, the sweep of
# hostile inputs through the engine and the Reactor, and bounded fuzz runs of the state decoder
# and of the render tool's MIDI file reading; ThreadSanitizer runs the state calls, the editor
# and queued notes racing the audio callback, a batch of the render tool on several workers, and
# instances made and destroyed on eight threads at once.
asan=build-asan
asan_targets="state_replay_tests hostile_sweep_tests state_fuzz midi_file_fuzz manifest_fuzz"
tsan=build-tsan
tsan_targets="state_concurrency_tests dorva-render"

started=$SECONDS
phase() { echo "== $1 ($((SECONDS - started)) s in)"; }

# The main folder is configured first, with GCC (scripts/configure.sh); the sanitizer folders
# with clang, the second of them taking clang's juceaide from the cache.
phase "configuring the main build"
./scripts/configure.sh "$build"

# The sanitizer builds are configured and built in the background, at the lowest priority, and
# write their messages to build.log in their folders (shown when they fail). The main build and
# then its tests have the cores first; the sanitizer builds take what is left, the tail of the
# main build, where a few long sources (JUCE's GUI modules) keep only some cores busy, and the
# moments a test waits for a window or a program.
set -m # each background build is a process group of its own, stopped whole if this script stops
background=()
stop_background() {
    for pid in "${background[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
}
trap stop_background EXIT

sanitizer_build() {
    local dir=$1 targets=$2
    shift 2
    mkdir -p "$dir"
    # shellcheck disable=SC2086 # the target list is split on purpose
    if ! { nice -n 19 ./scripts/configure.sh "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
               -DDORVA_BUILD_BENCHMARKS=OFF "$@" &&
           nice -n 19 cmake --build "$dir" --parallel "$jobs" --target $targets; } > "$dir/build.log" 2>&1; then
        cat "$dir/build.log"
        echo "the build in $dir failed" >&2
        return 1
    fi
}
sanitizer_build "$asan" "$asan_targets" -DDORVA_SANITIZE=address,undefined -DDORVA_FUZZ=ON &
asan_build=$!
background+=("$asan_build")
sanitizer_build "$tsan" "$tsan_targets" -DDORVA_SANITIZE=thread &
tsan_build=$!
background+=("$tsan_build")

phase "building"
cmake --build "$build" --parallel "$jobs"

# The tests run as on a machine that already has an older DORVA installed in the home and must
# leave that home as it was (scripts/stale-home.sh); one suite after another.
phase "testing the main build"
./scripts/stale-home.sh "$build" xvfb-run -a ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
phase "waiting for the AddressSanitizer build"
wait "$asan_build"
phase "testing under AddressSanitizer and UndefinedBehaviorSanitizer"
./scripts/stale-home.sh "$build" xvfb-run -a ctest --test-dir "$asan" -L sanitize --output-on-failure --parallel "$jobs"
phase "waiting for the ThreadSanitizer build"
wait "$tsan_build"
phase "testing under ThreadSanitizer"
./scripts/stale-home.sh "$build" xvfb-run -a ctest --test-dir "$tsan" -L sanitize --output-on-failure --parallel "$jobs"
