#!/usr/bin/env bash
# Builds everything and runs every test (the tests that open windows run under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DORVA_BUILD_DIR:-build}
jobs=$(nproc)

# Every build goes through ccache when it is installed (CMake finds it). Paths are taken relative
# to the checkout and the build folder is left out of the key, so that the sanitizer passes reuse
# what the other pass compiled the same way (JUCE's juceaide, built for each build folder) and
# every build reuses what an earlier run compiled in another folder or checkout.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# The tests run as on a machine that already has an older DORVA installed in the home and
# must leave that home as it was (scripts/stale-home.sh).
./scripts/configure.sh "$build"
cmake --build "$build" --parallel "$jobs"
./scripts/stale-home.sh "$build" xvfb-run -a ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

# The sanitizer passes: two more clang builds, each building and running only the saved-state
# checks (label "sanitize"). AddressSanitizer with UndefinedBehaviorSanitizer runs the replay
# test, the sweep of hostile inputs through the engine and the Reactor, and bounded fuzz runs
# of the state decoder and of the render tool's MIDI file reading;
# ThreadSanitizer runs the state calls, the editor and queued notes racing the audio callback,
# a batch of the render tool on several workers, and instances made and destroyed on eight
# threads at once.
sanitize_pass() {
    local dir=$1 targets=$2
    shift 2
    ./scripts/configure.sh "$dir" -DDORVA_BUILD_BENCHMARKS=OFF "$@"
    # shellcheck disable=SC2086 # the target list is split on purpose
    cmake --build "$dir" --parallel "$jobs" --target $targets
    ./scripts/stale-home.sh "$build" xvfb-run -a ctest --test-dir "$dir" -L sanitize --output-on-failure --parallel "$jobs"
}

time sanitize_pass build-asan "state_replay_tests hostile_sweep_tests state_fuzz midi_file_fuzz" -DDORVA_SANITIZE=address,undefined -DDORVA_FUZZ=ON
time sanitize_pass build-tsan "state_concurrency_tests dorva-render" -DDORVA_SANITIZE=thread
