// The program's portable entry: the host's start-up with the show as its one effect.
#include "show/show.h"

int DemoMain(NativeHandle instance) { return RunDemo(demoHost, instance, ShowEffect()); }
