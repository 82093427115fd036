#!/usr/bin/env bash
# Copies the source files git knows of, as they are now, into a folder: copy-source.sh FOLDER.
# tar keeps their times, so a build folder kept beside them compiles only what changed.
set -euo pipefail
destination="$(realpath -m "$1")"
cd "$(dirname "$0")/.."
mkdir -p "$destination"
git ls-files -z --cached --others --exclude-standard \
    | tar -c --null --ignore-failed-read -T - \
    | tar -x -C "$destination"
