/*
 * Gives a test an X display on an Xvfb server and can hold Shift down there. The first object
 * starts the server and publishes its name in an environment variable; later objects and child
 * programs that find the name connect to the same server. The object that started the server also
 * stops it, so it must outlive the others. If starting or connecting fails, the connection stays
 * null and holdShift() answers false.
 */
#include "PrivateXServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Starts Xvfb, which writes the display number it chose to descriptor 3 once it accepts
    // clients, and answers ":N". It keeps none of this program's other descriptors, so that
    // nothing waiting for one of them to close waits for the server.
    std::string startServer (int& process)
    {
        int channel[2] = { -1, -1 };

        if (pipe (channel) != 0)
            return {};

        process = fork();

        if (process == 0)
        {
            dup2 (channel[1], 3);
            close_range (4, ~0u, 0);
            execlp ("Xvfb",
                    "Xvfb",
                    "-displayfd",
                    "3",
                    "-nolisten",
                    "tcp",
                    "-screen",
                    "0",
                    "320x240x24",
                    nullptr);
            // Reached only when Xvfb could not be started. _exit skips the exit handlers and
            // buffered output copied from the parent.
            _exit (127);
        }

        // The parent must give up its writing end, or the read below would never see the end of
        // the pipe if the server died.
        close (channel[1]);
        std::string number;
        char c = 0;

        // "99" and a newline give ":99". If the fork failed, or the pipe ends before a digit
        // arrives, the answer is empty.
        while (process > 0 && read (channel[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (channel[0]);
        return number.empty() ? std::string() : ":" + number;
    }
} // namespace

PrivateXServer::PrivateXServer()
{
    std::string name;

    if (const auto* started = std::getenv (variable); started != nullptr)
    {
        name = started;
    }
    else
    {
        name = startServer (serverProcess);

        if (! name.empty())
            setenv (variable, name.c_str(), 1);
    }

    connection = name.empty() ? nullptr : XOpenDisplay (name.c_str());

    if (connection != nullptr)
        displayName = name;
}

PrivateXServer::~PrivateXServer()
{
    if (connection != nullptr)
    {
        // The server may live on for other users, who should not find Shift still down. Closing
        // the connection must come before the server is stopped, since Xlib ends the program when
        // it loses its server.
        holdShift (false);
        XCloseDisplay (static_cast<Display*> (connection));
    }

    if (serverProcess > 0)
    {
        // Cleared so that a later object starts a new server instead of looking for this one.
        // Waiting afterwards collects the ended process.
        unsetenv (variable);
        kill (serverProcess, SIGTERM);
        waitpid (serverProcess, nullptr, 0);
    }
}

bool PrivateXServer::holdShift (bool down)
{
    auto* display = static_cast<Display*> (connection);

    if (display == nullptr)
        return false;

    // Zero means that the keyboard map has no key for left Shift.
    const auto key = XKeysymToKeycode (display, XK_Shift_L);

    if (key == 0 || XTestFakeKeyEvent (display, key, down ? True : False, CurrentTime) == 0)
        return false;

    // Waits until the server has handled the key event, so the new state holds once this returns.
    XSync (display, False);
    return true;
}
