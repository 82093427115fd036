#!/bin/sh
# The Windows plug-in as a host's loader sees it: it exports the VST3 entry points, and it needs
# no DLL but Windows' own (the C and C++ runtimes are linked in), so it loads on a machine that
# has nothing installed. The DLL is the argument; objdump is mingw-w64's.
set -u
dll="$1"
objdump="${OBJDUMP:-x86_64-w64-mingw32-objdump}"
headers=$("$objdump" -p "$dll") || exit 1
failed=0

for entry in GetPluginFactory InitDll ExitDll; do
    if ! printf '%s\n' "$headers" | grep -Eq "^[[:space:]]+\[ *[0-9]+\] $entry\$"; then
        echo "$dll does not export $entry" >&2
        failed=1
    fi
done

# Windows' own DLLs, present on every installation since Windows 7.
system_dlls="advapi32 comdlg32 dxgi gdi32 imm32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi
user32 version wininet winmm ws2_32 wsock32 comctl32 d2d1 dwrite crypt32 uxtheme dwmapi"

for imported in $(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    name=$(printf '%s' "$imported" | tr 'A-Z' 'a-z' | sed 's/\.dll$//')
    if ! printf '%s\n' $system_dlls | grep -qx "$name"; then
        echo "$dll needs $imported, which Windows does not bring" >&2
        failed=1
    fi
done

[ "$failed" -eq 0 ] && echo "exports the VST3 entry points; imports only Windows' own DLLs"
exit "$failed"
