#pragma once

// Windows only. Points the calls that this program's own modules (the test program and the
// plug-ins it loaded, not Windows' DLLs) make to a function of a Windows DLL at another
// function, through each module's import table. So a test sees, or answers for the system,
// what JUCE and the plug-in ask of Windows. Modules loaded later are patched by calling again.
//
// Returns the function the calls reached before: the system's own.
void* patchImports (const char* dllName, const char* functionName, void* replacement);
