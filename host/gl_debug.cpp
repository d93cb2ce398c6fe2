// The GL debug mode's bookkeeping: the scene that is drawing, the count and the line said
// for each report. Installing the report is the GL API's own (host/desktop, host/gles).
#include "host/gl_debug.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* reportsFrom = "";  // what the reports start with
const char* currentScene = "start-up";
uint32_t errorCount = 0;

}  // namespace

bool GlDebugRequested() {
    const char* value = std::getenv("TOLLENVARINE_GL_DEBUG");
    return value && *value && *value != '0';
}

void SetGlDebugProgram(const char* program) { reportsFrom = program; }

void ReportGlDebugMessage(bool error, const char* message) {
    ++errorCount;
    std::fprintf(stderr, "%s: GL %s in %s: %s\n", reportsFrom,
                 error ? "error" : "undefined behaviour", currentScene, message);
}

void SetGlDebugScene(const char* scene) { currentScene = scene; }

uint32_t GlErrorCount() { return errorCount; }
