// The load and unload notification of Lorvex.dll. The C runtime constructs the static objects
// (the codec registry) before this runs at load and destroys them after it at unload; there
// is nothing else to do, and loading never fails.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
