#pragma once

#include <functional>

// Runs a check in a child process with a few seconds and a little memory to spare, so that a
// call that waits for ever or reads without end fails its test instead of stalling the run or
// exhausting the machine. True when the check returned true in time. The child shares nothing
// with the test afterwards: whatever it changes in memory is gone with it, files stay.
bool passesInAChildProcess (const std::function<bool()>& check, int seconds = 10);

// For a check in a child process: from now on no file may grow beyond a number of bytes, as on
// a disk or quota that is full. A write that would is cut short at the limit, or fails with no
// byte written at it; the signal the system sends then is ignored, so the writer sees the error.
void limitFileSizesTo (long bytes);
