#!/usr/bin/env bash
# Shows that the package is reproducible: builds the Debian package of the last commit twice,
# from the commit's files (git archive) in two folders of different names, one build after the
# other, without ccache (a cached object would hide a difference), and compares the two .deb
# files and the plug-in and program binaries of both builds byte for byte. Prints the sha256 of
# the package; exits 1 when anything differs, naming it.
# The compiler (clang 14 seen doing it on one of JUCE's sources, about one compile in sixty)
# now and then makes different code of the same input. So where the builds differ, the objects
# that differ are compiled again in both folders, by the builds' own commands, and the binaries
# linked and packed again; both comparisons are shown. The script fails when the objects
# compiled again still differ (their inputs differ: the build is not reproducible), when no
# object differs but the binaries do, or when the second comparison finds a difference.
#   scripts/reproducible.sh [SCRATCH]     (a folder for the two builds, which are removed when
#                                          they agree and kept to look at when they differ;
#                                          else a temporary folder, removed at the end)
# DORVA_JOBS sets the parallel jobs of each build (default: all cores). JUCE is taken from
# DORVA_JUCE_DIR, else third_party/juce (it is not in git), the same tree for both builds.
# Outside a git checkout there is no commit to build: exit status 77.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! commit=$(git rev-parse --verify -q HEAD 2> /dev/null); then
    echo "skipped: $(pwd) is no git checkout, and only a commit is built twice"
    exit 77
fi
juce=$(realpath "${DORVA_JUCE_DIR:-third_party/juce}")
jobs=${DORVA_JOBS:-$(nproc)}
# The standard date of a reproducible build: the commit's own.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH CCACHE_DISABLE=1

if [ -n "${1:-}" ]; then
    scratch=$(realpath -m "$1")
    mkdir -p "$scratch"
else
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
fi

# The builds read and write nothing of the user's home (some tools of the build keep caches there).
export HOME=$scratch/home
mkdir -p "$HOME"

built=()
build_once() {
    local dir=$scratch/$1 started=$SECONDS
    rm -rf "$dir"
    mkdir -p "$dir/source"
    git archive "$commit" | tar -x -C "$dir/source"
    mkdir -p "$dir/source/third_party"
    ln -s "$juce" "$dir/source/third_party/juce"
    {
        "$dir/source/scripts/configure.sh" "$dir/build" -DDORVA_BUILD_TESTS=OFF -DDORVA_BUILD_BENCHMARKS=OFF &&
        nice cmake --build "$dir/build" --parallel "$jobs" &&
        (cd "$dir/build" && cpack -G DEB)
    } > "$dir/build.log" 2>&1 || {
        tail -n 50 "$dir/build.log"
        echo "reproducible.sh: the build in $dir failed" >&2
        exit 2
    }
    echo "built in $dir/build ($((SECONDS - started)) s, $(date -u +%T))"
    built+=("$dir/build")
}

echo "commit $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
build_once first
build_once "second-build-in-another-folder"

same() {
    if cmp -s "$1" "$2"; then
        echo "same: ${1#"${built[0]}"/}"
    else
        echo "DIFFERENT: ${1#"${built[0]}"/}"
        status=1
    fi
}

deb=dorva-demo_1.0.0_amd64.deb
artefacts=plugin/Dorva_artefacts/Release
binaries=("$artefacts/VST3/DORVA-DEMO.vst3/Contents/x86_64-linux/DORVA-DEMO.so"
          "$artefacts/LV2/DORVA-DEMO.lv2/libDORVA-DEMO.so" "$artefacts/CLAP/DORVA-DEMO.clap"
          "$artefacts/Standalone/DORVA-DEMO" tools/render/dorva-render)
# The Python package's native module, named for the interpreter, where the build has it.
while IFS= read -r module; do binaries+=("$module"); done < <(cd "${built[0]}" && find source/python -name '_dorva.*.so')
compare() {
    status=0
    same "${built[0]}/$deb" "${built[1]}/$deb"
    same "${built[0]}/python3-dorva_1.0.0_amd64.deb" "${built[1]}/python3-dorva_1.0.0_amd64.deb"
    for binary in "${binaries[@]}"; do
        same "${built[0]}/$binary" "${built[1]}/$binary"
    done
}
# The objects of the two builds that differ (or that one build lacks); JUCE's build tool
# (juceaide, built while a folder is configured, in juce/tools) aside: it ships in nothing, and
# is compiled without the mapping of the build's paths.
differing_objects() {
    local object
    while IFS= read -r object; do
        cmp -s "${built[0]}/$object" "${built[1]}/$object" || echo "$object"
    done < <(cd "${built[0]}" && find . -path ./juce/tools -prune -o -name '*.o' -printf '%P\n' | sort)
}

compare
if [ "$status" -ne 0 ]; then
    mapfile -t objects < <(differing_objects)
    if [ "${#objects[@]}" -eq 0 ]; then
        echo "no object differs: the difference is made after compiling"
    else
        first=("${objects[@]}")
        # Twice at most: the compiler's chance may strike again, while inputs that differ make
        # different objects every time.
        for _ in 1 2; do
            printf 'objects that differ, compiled again in both builds: %s\n' "${objects[@]}"
            for dir in "${built[@]}"; do
                for object in "${objects[@]}"; do rm -f "$dir/$object"; done
                {
                    nice cmake --build "$dir" --parallel "$jobs" &&
                    (cd "$dir" && cpack -G DEB)
                } >> "$dir/../build.log" 2>&1 || {
                    tail -n 50 "$dir/../build.log"
                    echo "reproducible.sh: building again in $dir failed" >&2
                    exit 2
                }
            done
            mapfile -t still < <(for object in "${objects[@]}"; do
                cmp -s "${built[0]}/$object" "${built[1]}/$object" || echo "$object"
            done)
            [ "${#still[@]}" -ne 0 ] || break
            objects=("${still[@]}")
        done
        for object in "${first[@]}"; do
            printf '%s\n' "${still[@]}" | grep -qxF -- "$object" || echo "compiled again, the same: $object"
        done
        if [ "${#still[@]}" -ne 0 ]; then
            printf 'compiled again, still DIFFERENT (their inputs differ): %s\n' "${still[@]}"
        else
            echo "compiled again, the objects are the same: the compiler made different code of the same" \
                 "input; the builds compared again:"
            compare
        fi
        [ "${#still[@]}" -eq 0 ] || status=1
    fi
fi

if [ "$status" -ne 0 ]; then
    # The members of the packages that differ.
    for i in 0 1; do
        mkdir -p "$scratch/unpacked-$i"
        dpkg-deb -R "${built[$i]}/$deb" "$scratch/unpacked-$i"
    done
    diff -r "$scratch/unpacked-0" "$scratch/unpacked-1" || true
fi
sha256sum "${built[0]}/$deb" | cut -d' ' -f1 | sed "s/^/sha256 of $deb: /"
[ "$status" -ne 0 ] || rm -rf "$scratch/first" "$scratch/second-build-in-another-folder" "$scratch"/unpacked-? "$HOME"
exit "$status"
