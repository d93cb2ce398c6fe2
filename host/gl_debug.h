// The GL debug mode: with TOLLENVARINE_GL_DEBUG set in the environment, the context is a
// debug one and every GL error the driver reports (KHR_debug) is written to stderr with
// the scene that was drawing, and counted. Without it nothing here does anything.
#pragma once

#include <cstdint>

// Whether the environment asks for the debug mode.
bool GlDebugRequested();
// Installs the report, each line starting with `program`, once the entry points are loaded;
// false when the driver offers no debug output although it was asked for. Only errors and
// undefined behaviour are asked for: the driver's performance and portability remarks are
// not faults of the show. (The GL API's own: host/desktop, host/gles.)
bool EnableGlDebugOutput(const char* program);
// For the installed report: what its lines start with, and one report said and counted.
void SetGlDebugProgram(const char* program);
void ReportGlDebugMessage(bool error, const char* message);
// Names what is drawing now, for the reports: "set-up", "opening", "main sequence"...
void SetGlDebugScene(const char* scene);
// GL errors reported so far.
uint32_t GlErrorCount();
