#pragma once

// Runs what waits in the message queue (async updates, modal callbacks, window events), as
// the host's message loop would between two events, and returns once the queue is empty.
void dispatchPendingMessages();
