// Windows entry: the GUI entry point hands the instance to the program's portable entry.
#include <windows.h>

#include "platform/platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return DemoMain(instance); }
