#!/usr/bin/env bash
# Installs what VIGILA needs to build and test, when it is missing.
# As root on Debian/Ubuntu it installs with apt-get; otherwise it prints the exact line to run.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the plug-ins build with is listed once, as the Debian package's build dependencies
# (debhelper-compat is debhelper's own).
mapfile -t build_packages < <(
    sed -n '/^Build-Depends:/,/^[^ ]/{/^ /p}' debian/control \
        | sed 's/([^)]*)//; s/[ ,]//g; s/^debhelper-compat$/debhelper/' | grep .)

packages=(
    build-essential git "${build_packages[@]}"
    lv2-dev liblilv-dev lilv-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils libxtst-dev fonts-dejavu-core locales
    clang libclang-rt-14-dev
    lintian desktop-file-utils appstream
)

source scripts/missing-packages.sh
find_missing_packages "${packages[@]}"

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

install_line="apt-get install -y --no-install-recommends ${missing[*]}"

if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null 2>&1; then
    echo "VIGILA needs these packages, which are not installed:" >&2
    echo "    ${missing[*]}" >&2
    echo "Install them as root, then run make again:" >&2
    echo "    sudo apt-get update && sudo $install_line" >&2
    exit 1
fi

echo "Installing build dependencies: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$install_line
