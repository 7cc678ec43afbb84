#!/usr/bin/env bash
# Fetches the JUCE 8 source that Debian's next release (trixie) carries, with Debian's
# patches applied, into third_party/juce, and applies ours (scripts/juce-patches/*.patch,
# in name order). Uses a private apt configuration so the machine's own package sources
# are left untouched. The mirror is taken from the machine's own apt sources.
# The tree's stamp (.dorva-patches) lists the patches applied, with their checksums (the
# lines of sha256sum); the build checks it against scripts/juce-patches. Run again, the
# script leaves a tree alone whose stamp matches, gives a tree the patches it lacks (one
# fetched before there were patches, or before a patch was added) when they apply cleanly,
# and fetches the tree anew otherwise (a patch changed or removed).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dest="$root/third_party/juce"
patches="$root/scripts/juce-patches"
stamp_name=.dorva-patches
wanted=$(cd "$patches" && LC_ALL=C sha256sum -- *.patch)

# Applies the patches named (all, if none is) to the tree $1, in name order, and stamps it
# with all of them; fails, leaving it half patched, if one does not apply.
apply_patches() {
    local tree=$1 p all
    shift
    if [ $# -eq 0 ]; then
        mapfile -t all < <(cd "$patches" && LC_ALL=C ls -- *.patch)
        set -- "${all[@]}"
    fi
    for p in "$@"; do
        patch --quiet --forward --batch --no-backup-if-mismatch -p1 -d "$tree" < "$patches/$p" ||
            { echo "$p does not apply to the JUCE source in $tree" >&2; return 1; }
    done
    printf '%s\n' "$wanted" > "$tree/$stamp_name"
}

if [ -f "$dest/CMakeLists.txt" ]; then
    stamp=""
    [ -f "$dest/$stamp_name" ] && stamp=$(cat "$dest/$stamp_name")
    if [ "$stamp" = "$wanted" ]; then
        echo "JUCE source already in $dest, patched"
        exit 0
    fi
    # A tree patched with some of the patches as they are now (or with none: fetched before
    # there were patches) takes the others, in a copy that replaces it once all have applied.
    if [ -z "$stamp" ] || ! grep -vxFf <(printf '%s\n' "$wanted") <<< "$stamp" > /dev/null; then
        missing=$(grep -vxFf <(printf '%s\n' "$stamp") <<< "$wanted" | sed 's/^[0-9a-f]*  //' || true)
        copy="$dest.patching"
        rm -rf "$copy"
        cp -a "$dest" "$copy"
        # shellcheck disable=SC2086 # patch names hold no blanks
        if apply_patches "$copy" $missing 2> /dev/null; then
            rm -rf "$dest"
            mv "$copy" "$dest"
            echo "JUCE source in $dest patched:" $missing
            exit 0
        fi
        rm -rf "$copy"
    fi
    echo "The JUCE source in $dest carries other patches than scripts/juce-patches: fetching it anew"
fi

mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$f")
    [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($i !~ /security/) { print $i; exit } } }' /etc/apt/sources.list)
fi
if [ -z "$mirror" ]; then
    echo "No Debian mirror found in /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"

aptopts=(-o "Dir::Etc::sourcelist=$work/sources.list"
         -o "Dir::Etc::sourceparts=$work/parts"
         -o "Dir::State::Lists=$work/lists"
         -o "Dir::Cache=$work/cache")

apt-get "${aptopts[@]}" update
(cd "$work/src" && apt-get "${aptopts[@]}" source juce)

unpacked=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'juce-*' | head -n 1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/CMakeLists.txt" ]; then
    echo "apt-get source juce did not unpack a JUCE tree" >&2
    exit 1
fi
apply_patches "$unpacked"
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$unpacked" "$dest"
echo "JUCE source in $dest, patched"
