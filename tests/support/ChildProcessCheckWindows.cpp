#include "ChildProcessCheck.h"

#include "ImportPatch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

// Windows has no fork: GoogleTest's death tests start this program again, run the same test up
// to this point and the check alone in the new process, whose exit code comes back here.
namespace
{
    // An unending read runs into the memory limit (where Windows enforces one on the process),
    // an unending wait into the clock.
    void limitTheCheck (int seconds)
    {
        if (const auto job = CreateJobObjectW (nullptr, nullptr))
        {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
            limits.ProcessMemoryLimit = SIZE_T{ 1024 } << 20;
            SetInformationJobObject (job, JobObjectExtendedLimitInformation, &limits, sizeof (limits));
            AssignProcessToJobObject (job, GetCurrentProcess());
        }

        std::thread (
            [seconds]
            {
                Sleep (static_cast<DWORD> (seconds) * 1000);
                std::_Exit (2);
            })
            .detach();
    }

    // The size each file may reach, for the writes that limitFileSizesTo cuts short.
    std::atomic<LONGLONG> fileSizeLimit{ -1 };

    using WriteFileFunction = BOOL (WINAPI*) (HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    std::atomic<WriteFileFunction> systemWriteFile{ nullptr };

    BOOL WINAPI
    writeWithinTheLimit (HANDLE file, LPCVOID data, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped)
    {
        const auto limit = fileSizeLimit.load();
        LARGE_INTEGER position{}, zero{};

        if (limit < 0 || GetFileType (file) != FILE_TYPE_DISK || overlapped != nullptr
            || ! SetFilePointerEx (file, zero, &position, FILE_CURRENT))
            return systemWriteFile.load() (file, data, bytes, written, overlapped);

        if (position.QuadPart + static_cast<LONGLONG> (bytes) <= limit)
            return systemWriteFile.load() (file, data, bytes, written, overlapped);

        // As on a full disk: what fits is written, then the write fails.
        const auto room = static_cast<DWORD> (std::max<LONGLONG> (0, limit - position.QuadPart));
        DWORD done = 0;

        if (room > 0)
            systemWriteFile.load() (file, data, room, &done, nullptr);

        if (written != nullptr)
            *written = done;

        SetLastError (ERROR_DISK_FULL);
        return done > 0 ? TRUE : FALSE;
    }
} // namespace

bool passesInAChildProcess (const std::function<bool()>& check, int seconds)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    int exitStatus = -1;
    const auto recordStatus = [&exitStatus] (int status)
    {
        exitStatus = status;
        return true;
    };

    EXPECT_EXIT (
        {
            limitTheCheck (seconds);
            std::_Exit (check() ? 0 : 1);
        },
        recordStatus,
        "");

    return exitStatus == 0;
}

void limitFileSizesTo (long bytes)
{
    fileSizeLimit = bytes;
    systemWriteFile = reinterpret_cast<WriteFileFunction> (
        patchImports ("KERNEL32.dll", "WriteFile", reinterpret_cast<void*> (&writeWithinTheLimit)));
}
