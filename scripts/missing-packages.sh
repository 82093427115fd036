# Sourced by the dependency scripts: fills the array "missing" with those of the named Debian
# packages that are not installed.
find_missing_packages() {
    missing=()
    local package status
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        if [[ "$status" != "install ok installed" ]]; then
            missing+=("$package")
        fi
    done
}
