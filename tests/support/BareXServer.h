#pragma once

// Under an X server without a window manager (Xvfb in the tests and in CI), the atoms a window
// manager creates do not exist, and JUCE 7.0.5 then reads a window property without an atom
// as soon as a window (a pop-up menu, say) opens, which ends the program. Creating those atoms
// first lets windows open as they do on a desktop.
//
// JUCE installs its X error handler only in a standalone program: inside a host, the host's
// handler answers. A test program is the host here, so it installs one as hosts do: an
// asynchronous error (a query about a window closed a moment before, say) is reported on
// stderr instead of ending the program, which is what Xlib's default handler does.
//
// Nothing happens where there is no X display.
void prepareBareXServer();
