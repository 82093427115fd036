#!/usr/bin/env bash
# Installs what the Windows cross-build needs, when it is missing: Debian's mingw-w64 and wine,
# and libpng and libjpeg built for 64-bit Windows from Debian's own source packages. Debian's
# JUCE leaves out its copies of those two libraries and includes the system's, and Debian has
# no Windows build of them.
#
#     scripts/windows-deps.sh PREFIX
#
# The libraries are installed under PREFIX; a second run finds them there and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "${1:?usage: scripts/windows-deps.sh PREFIX}")

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-tools mingw-w64-x86-64-dev libz-mingw-w64-dev
    lld wine64 wine googletest dpkg-dev cmake xvfb xauth
)

source scripts/missing-packages.sh
find_missing_packages "${packages[@]}"

as_root=false
if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
    as_root=true
fi

export DEBIAN_FRONTEND=noninteractive
if [[ ${#missing[@]} -gt 0 ]]; then
    install_line="apt-get install -y --no-install-recommends ${missing[*]}"
    if ! $as_root; then
        echo "The Windows build needs these packages, which are not installed:" >&2
        echo "    ${missing[*]}" >&2
        echo "Install them as root, then run make again:" >&2
        echo "    sudo apt-get update && sudo $install_line" >&2
        exit 1
    fi
    echo "Installing the Windows build's dependencies: ${missing[*]}"
    apt-get update -qq
    $install_line
fi

if [[ -f "$prefix/lib/libpng.a" && -f "$prefix/lib/libjpeg.a" ]]; then
    exit 0
fi

# apt-get source reads the deb-src entries, which a fresh Debian often lacks: they are added
# beside the deb entries, for the same mirrors and suites.
sources_dir=/etc/apt/sources.list.d
our_sources="$sources_dir/vigila-deb-src.sources"
have_deb_src() {
    grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list "$sources_dir"/*.sources "$sources_dir"/*.list
}
if ! have_deb_src; then
    if ! $as_root; then
        echo "Building libpng and libjpeg for Windows needs Debian's source packages (deb-src" >&2
        echo "entries in /etc/apt/sources.list*); add them, or run this as root to have them added." >&2
        exit 1
    fi
    for file in "$sources_dir"/*.sources; do
        [[ -f "$file" && "$file" != "$our_sources" ]] || continue
        sed 's/^Types:.*/Types: deb-src/' "$file"
        echo
    done >"$our_sources"
    if [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$sources_dir/vigila-deb-src.list"
    fi
    # A third-party archive that publishes no sources fails the update for itself alone; the
    # Debian archives' sources are still read, and a missing package is reported below.
    apt-get update -qq || echo "Some archives publish no sources; going on with the others" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"

# The newest source first; some mirrors lack the security archive's sources, so then the
# release's own.
download_source() {
    (cd "$work" && apt-get source --download-only -qq "$1" >/dev/null 2>&1) || true
}
source /etc/os-release
for package in libpng1.6 libjpeg-turbo; do
    download_source "$package"
    if ! ls "$work"/${package}_*.dsc >/dev/null 2>&1 && [[ -n "${VERSION_CODENAME:-}" ]]; then
        echo "$package: taking the source of $VERSION_CODENAME itself"
        rm -f "$work"/${package}_*
        download_source "$package/$VERSION_CODENAME"
    fi
done
for package in libpng1.6 libjpeg-turbo; do
    dsc=$(ls "$work"/${package}_*.dsc 2>/dev/null | head -n 1)
    if [[ -z "$dsc" ]]; then
        echo "Could not download Debian's source package $package" >&2
        exit 1
    fi
    (cd "$work" && dpkg-source --no-check -x "$dsc" "$package" >/dev/null)
done

# Static libraries only, so that the plug-in carries them; no programs, no SIMD (JUCE reads and
# writes small pictures with them, if at all).
cmake -S "$work/libpng1.6" -B "$work/build-png" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DZLIB_USE_STATIC_LIBS=ON \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    >/dev/null
cmake --build "$work/build-png" --parallel "$(nproc)" --target install >/dev/null

cmake -S "$work/libjpeg-turbo" -B "$work/build-jpeg" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    >/dev/null
cmake --build "$work/build-jpeg" --parallel "$(nproc)" --target install >/dev/null

# JUCE reads libjpeg's internal declarations too (it defines JPEG_INTERNALS).
cp "$work/libjpeg-turbo/jpegint.h" "$prefix/include/"

# libjpeg leaves its own "boolean" out once Windows' rpcndr.h has declared one in the global
# namespace; JUCE includes jpeglib.h inside a namespace of its own and names the type there.
jconfig="$prefix/include/jconfig.h"
sed -i 's|^#ifndef __RPCNDR_H__.*$|#if 1 /* always: JUCE wants it in its own namespace */|' "$jconfig"
if ! grep -q '^#if 1 /\* always' "$jconfig"; then
    echo "$jconfig did not have the expected guard around its boolean" >&2
    exit 1
fi
echo "libpng and libjpeg for Windows are in $prefix"
