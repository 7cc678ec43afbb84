#!/usr/bin/env bash
# Fetches the JUCE 8 source that Debian's next release (trixie) carries, with Debian's
# patches applied, into third_party/juce. Uses a private apt configuration so the
# machine's own package sources are left untouched. The mirror is taken from the
# machine's own apt sources.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dest="$root/third_party/juce"
if [ -f "$dest/CMakeLists.txt" ]; then
    echo "JUCE source already in $dest"
    exit 0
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
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$unpacked" "$dest"
echo "JUCE source in $dest"
