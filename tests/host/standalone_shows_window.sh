#!/bin/sh
# Starts the standalone program on the current X display and waits for its window, titled
# after the plug-in, to be mapped at a size the editor allows (a window may first be mapped
# small and sized a moment later). Stops the program either way, then passes on what it printed.
# The program is the build's own, given as the argument, unless VIGILA_STANDALONE names another
# (make test-deb names the Debian package's).
set -u
program="${VIGILA_STANDALONE:-$1}"
output=$(mktemp)

"$program" >"$output" 2>&1 &
pid=$!
found=1
width=0
height=0

for attempt in $(seq 1 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before showing its window" >&2
        break
    fi

    # The title is set as the window-manager's UTF-8 name, which -name does not search.
    window=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "VIGILA": .*/\1/p' | head -n 1)
    info=""

    if [ -n "$window" ]; then
        info=$(xwininfo -id "$window" 2>/dev/null || true)
    fi

    if echo "$info" | grep -q "Map State: IsViewable"; then
        width=$(echo "$info" | sed -n 's/^ *Width: *//p')
        height=$(echo "$info" | sed -n 's/^ *Height: *//p')
        # The window may be mapped first and take the editor's size a moment later.
        if [ "$width" -ge 512 ] && [ "$height" -ge 480 ]; then
            echo "window VIGILA shown at ${width} x ${height}"
            found=0
            break
        fi
    fi

    sleep 0.1
done

if [ $found -ne 0 ]; then
    echo "window VIGILA last seen at ${width} x ${height}" >&2
fi

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

# A machine without a MIDI sequencer at all (a build container) makes JUCE 8's MIDI device
# list assert as it starts; that one line is the machine's, not the program's. Every other
# line, an assertion among them, is passed on for the test to judge.
if [ -e /dev/snd/seq ]; then
    cat "$output"
else
    grep -v '^JUCE Assertion failure in juce_Midi_linux\.cpp:' "$output"
fi

rm -f "$output"
exit $found
