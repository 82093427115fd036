#pragma once

#include <functional>

// Runs what waits in the message queue (async updates, modal callbacks, window events), as
// the host's message loop would between two events, and returns once the queue is empty.
void dispatchPendingMessages();

// Runs the message loop, as the host's would run, until a condition holds (checked every few
// milliseconds) or a time has passed. Answers whether the condition came true.
bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

// Runs the message loop for a time: window events, repaints and timers included.
void runMessagesFor (int milliseconds);
