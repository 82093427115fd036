#!/bin/sh
# Runs CTest on the Windows build (the current folder) under wine. Wine's server and its
# startup programs run first, outside CTest, and the server stays for the whole run: started by
# the first test instead, they would keep CTest's output open and the tests would run one after
# another. The arguments go to CTest.
set -u
export WINEPREFIX="$PWD/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot -u >/dev/null 2>&1
# Wine's windows are its own, not a window manager's: there is none on the test display, and
# wine would wait two seconds for one each time a window it handed over is hidden.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
ctest "$@"
status=$?
/usr/lib/wine/wineserver -k
exit $status
