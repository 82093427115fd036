#pragma once

// Under an X server without a window manager (Xvfb in the tests and in CI), the atoms a window
// manager creates do not exist, and JUCE 7.0.5 then reads a window property without an atom
// as soon as a window (a pop-up menu, say) opens, which ends the program. Creating those atoms
// first lets windows open as they do on a desktop. Nothing happens where there is no X display.
void createWindowManagerAtoms();
