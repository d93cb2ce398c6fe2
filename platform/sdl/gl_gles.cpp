// OpenGL ES on SDL: an ES 3.0 context, and the editor's ImGui drawn through its OpenGL 3
// backend (Debian's build) with GLSL ES 3.00 shaders, in the editor window's own ES context.
#include <backends/imgui_impl_opengl3.h>

#include <GLES3/gl3.h>

#include "platform/sdl/sdl_backend.h"

void AskForGlContext(bool debug) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // The GL debug mode asks for a debug context, whose driver reports every error.
    if (debug) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
}

void StartEditorRenderer() { ImGui_ImplOpenGL3_Init("#version 300 es"); }

void NewEditorRendererFrame() { ImGui_ImplOpenGL3_NewFrame(); }

void RenderEditorFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
