// Desktop OpenGL on SDL: a compatibility context, and the editor's ImGui drawn through its
// OpenGL 2 backend (Debian's build).
#include <backends/imgui_impl_opengl2.h>

#include <GL/gl.h>

#include "platform/sdl/sdl_backend.h"

void AskForGlContext(bool debug) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // The GL debug mode asks for a debug context, whose driver reports every error.
    if (debug) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
}

void StartEditorRenderer() { ImGui_ImplOpenGL2_Init(); }

void NewEditorRendererFrame() { ImGui_ImplOpenGL2_NewFrame(); }

void RenderEditorFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}
