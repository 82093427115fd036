#pragma once

#include <string>

// An X server of the test's own (Xvfb, on a display number it picks itself), for a test that
// changes what is global to a server, such as which keys are held: tests running side by side
// on the shared server must not see it. A copy of the test program started by the test (a
// death test) finds the server through the environment and uses it instead of starting one.
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();

    PrivateXServer (const PrivateXServer&) = delete;
    PrivateXServer& operator= (const PrivateXServer&) = delete;

    bool isRunning() const { return ! displayName.empty(); }

    // ":N", for DISPLAY.
    const std::string& display() const { return displayName; }

    // Presses or lets go of the left Shift key as the keyboard would (through XTEST).
    bool holdShift (bool down);

private:
    static constexpr const char* variable = "VIGILA_PRIVATE_X_DISPLAY";

    int serverProcess = -1;
    std::string displayName;
    void* connection = nullptr;
};
