#!/usr/bin/env bash
# Builds the Debian package: build-deb.sh OUT JOBS.
# dpkg-buildpackage works in the source folder and writes beside it, so it runs on a copy of
# the source in OUT/source and the package lands in OUT; the source folder and the one above it
# get none of its files. The copy keeps its build folder between runs: a second run compiles
# only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$1"
jobs="$2"
copy="$out/source"

# Everything but the build folder goes, so that what was deleted here is gone there too.
mkdir -p "$copy"
find "$copy" -mindepth 1 -maxdepth 1 ! -name 'obj-*' -exec rm -rf {} +
./scripts/copy-source.sh "$copy"

rm -f "$out"/vigila_*
# -nc keeps the build folder of the last run.
(cd "$copy" && dpkg-buildpackage -us -uc -b -nc -J"$jobs")

echo
echo "The package is in $out:"
ls -l "$out"/vigila_*.deb
