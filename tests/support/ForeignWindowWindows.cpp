#include "ForeignWindow.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

// A window with a thread and message queue of its own: to Windows' focus rules, as to JUCE,
// that is another program's window.
struct ForeignWindow::Connection
{
    std::thread thread;
    std::atomic<HWND> window{ nullptr };
    std::atomic<DWORD> threadId{ 0 };
};

namespace
{
    const wchar_t* const windowClassName = L"VigilaTestsForeignWindow";

    void registerWindowClass()
    {
        static const bool registered = []
        {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW (nullptr);
            windowClass.lpszClassName = windowClassName;
            return RegisterClassW (&windowClass) != 0;
        }();
        (void) registered;
    }
} // namespace

ForeignWindow::ForeignWindow()
    : connection (new Connection())
{
    registerWindowClass();
    connection->thread = std::thread (
        [this]
        {
            // In the screen's far corner, over nothing the tests click.
            const auto window = CreateWindowExW (0,
                                                 windowClassName,
                                                 L"other program",
                                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                 1180,
                                                 924,
                                                 100,
                                                 100,
                                                 nullptr,
                                                 nullptr,
                                                 GetModuleHandleW (nullptr),
                                                 nullptr);
            connection->threadId = GetCurrentThreadId();
            connection->window = window;
            MSG message{};

            while (GetMessageW (&message, nullptr, 0, 0) > 0)
            {
                TranslateMessage (&message);
                DispatchMessageW (&message);
            }

            if (window != nullptr)
                DestroyWindow (window);
        });

    const bool focused = runMessagesUntil (
        [this]
        {
            const auto window = connection->window.load();

            if (window != nullptr && ! hasFocus())
                SetForegroundWindow (window);

            return hasFocus();
        });

    EXPECT_TRUE (focused) << "the other program's window did not take the focus";
    runMessagesFor (50); // this program hears that its windows lost the focus
}

ForeignWindow::~ForeignWindow()
{
    while (connection->threadId.load() == 0)
        Sleep (1);

    PostThreadMessageW (connection->threadId, WM_QUIT, 0, 0);
    connection->thread.join();
    delete connection;
}

bool ForeignWindow::hasFocus() const
{
    const auto window = connection->window.load();
    return window != nullptr && GetForegroundWindow() == window;
}

void letSystemEventsArrive (void* nativeWindowHandle)
{
    if (nativeWindowHandle == nullptr)
        return;

    // A message that means nothing, sent through the queue: once it is handled, so is all the
    // system sent before it.
    PostMessageW (static_cast<HWND> (nativeWindowHandle), WM_NULL, 0, 0);
    runMessagesFor (10);
}
