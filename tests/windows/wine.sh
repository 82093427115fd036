#!/bin/sh
# Runs a test program of the Windows build under wine: quietly, without the dialogs wine would
# open for .NET, a browser engine or a crash (a crashed test must end, not wait in a debugger).
# WINEPREFIX is the build's own wine folder, made on first use.
set -u
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
exec /usr/lib/wine/wine64 "$@"
