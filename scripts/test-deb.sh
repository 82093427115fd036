#!/usr/bin/env bash
# Checks the Debian package in OUT without installing it: test-deb.sh OUT TEST_DIR.
# The package carries the program's version and the libraries its binaries need; lintian finds
# no error in it or in the source; it holds exactly the expected files; its desktop entry and
# AppStream data validate; and the suite's own hosts, built in TEST_DIR, load its unpacked
# plug-ins and start its unpacked program on the X display.
set -uo pipefail
cd "$(dirname "$0")/.."
out="$1"
test_dir="$(realpath "$2")"

packages=("$out"/vigila_*_*.deb)
if [[ ${#packages[@]} -ne 1 || ! -f ${packages[0]} ]]; then
    echo "expected one package in $out; run make deb" >&2
    exit 1
fi
package="${packages[0]}"
changes="${package%.deb}.changes"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$package" "$root" || exit 1

passed=0
failed=0
check() {
    local name="$1"
    shift
    echo "--- $name"
    if "$@"; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name"
        failed=$((failed + 1))
    fi
}

program_version() {
    sed -n 's/^project (VIGILA VERSION \([^ )]*\).*/\1/p' CMakeLists.txt
}

version_is_the_programs() {
    local version
    version=$(dpkg-deb -f "$package" Version)
    echo "package $version, program $(program_version)"
    [[ "$version" == "$(program_version)" ]]
}

# dpkg-shlibdeps reads them from the binaries: the C library, and ALSA for the program.
depends_on_the_libraries_of_its_binaries() {
    local depends
    depends=$(dpkg-deb -f "$package" Depends)
    echo "Depends: $depends"
    [[ "$depends" == *"libc6 (>="* && "$depends" == *libasound2* && "$depends" == *libfreetype6* ]]
}

# The source as a Debian source package, for lintian's checks of debian/ itself.
lintian_finds_no_error_in_the_package_or_its_source() {
    ./scripts/copy-source.sh "$scratch/source/vigila" \
        && (cd "$scratch/source" && dpkg-source -b vigila >/dev/null) \
        && lintian --fail-on error --display-info "$changes" "$scratch"/source/vigila_*.dsc
}

holds_exactly_the_expected_files() {
    diff -u <(expected_files) <(cd "$root" && find . ! -type d | sed 's/^\.//' | LC_ALL=C sort)
}

expected_files() {
    LC_ALL=C sort <<FILES
/usr/bin/vigila
/usr/lib/lv2/VIGILA.lv2/dsp.ttl
/usr/lib/lv2/VIGILA.lv2/libVIGILA.so
/usr/lib/lv2/VIGILA.lv2/manifest.ttl
/usr/lib/lv2/VIGILA.lv2/ui.ttl
/usr/lib/vst3/VIGILA.vst3/Contents/$(uname -m)-linux/VIGILA.so
/usr/share/applications/com.ferrolira.vigila.desktop
/usr/share/doc/vigila/changelog.gz
/usr/share/doc/vigila/copyright
/usr/share/icons/hicolor/scalable/apps/com.ferrolira.vigila.svg
/usr/share/lintian/overrides/vigila
/usr/share/man/man1/vigila.1.gz
/usr/share/metainfo/com.ferrolira.vigila.metainfo.xml
FILES
}

desktop_entry_validates_and_names_the_packaged_program_and_icon() {
    local entry="$root/usr/share/applications/com.ferrolira.vigila.desktop"
    desktop-file-validate "$entry" \
        && [[ -x "$root/usr/bin/$(sed -n 's/^Exec=//p' "$entry")" ]] \
        && [[ -f "$root/usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg" ]]
}

# validate-tree also finds the desktop entry the data names.
appstream_data_validates() {
    appstreamcli validate-tree --no-net "$root"
}

# The suite's VST3, REAPER-view, LV2 and standalone tests, each pointed at the unpacked files.
hosts_load_the_unpacked_plugins_and_program() {
    (cd "$test_dir" \
        && VIGILA_VST3_BUNDLE="$root/usr/lib/vst3/VIGILA.vst3" \
            VIGILA_LV2_BUNDLE="$root/usr/lib/lv2/VIGILA.lv2" \
            VIGILA_STANDALONE="$root/usr/bin/vigila" \
            ctest --output-on-failure --no-tests=error \
            -R '^(Vst3Plugin|VigilaEmbedHosted|InstalledBundle|Standalone)\.')
}

check "the version is the program's" version_is_the_programs
check "it depends on the libraries of its binaries" depends_on_the_libraries_of_its_binaries
check "lintian finds no error in the package or its source" lintian_finds_no_error_in_the_package_or_its_source
check "it holds exactly the expected files" holds_exactly_the_expected_files
check "the desktop entry validates and names the packaged program and icon" \
    desktop_entry_validates_and_names_the_packaged_program_and_icon
check "the AppStream data validates" appstream_data_validates
check "the hosts load the unpacked plug-ins and program" hosts_load_the_unpacked_plugins_and_program

echo
echo "$(du -k "$package" | cut -f1) KiB: $package"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
