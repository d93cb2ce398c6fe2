// Render target creation, projection helpers and the full-screen quads. Nothing here reads
// a GL result: an incomplete framebuffer is left for its scene to draw into nowhere.
#include "render/targets.h"

#include "render/gl_fixed.h"

PictureSize pictureSize;
GLuint outputFramebuffer = 0;
RenderTarget galaxyTarget;
RenderTarget mainTarget;

namespace {

// Storage for one colour texture on `attachment` of the bound framebuffer. The source
// type only describes the absent data; the storage is RGBA either way.
void AttachColourTexture(GLuint texture, GLenum attachment, GLenum sourceType, GLint wrap) {
    const int width = pictureSize.width;
    const int height = pictureSize.height;
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, sourceType, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    glCheckFramebufferStatus(GL_FRAMEBUFFER);  // asked, never acted on
}

void CreateTarget(RenderTarget& target, bool twoLayers, GLenum sourceType, GLint wrap) {
    glGenTextures(1, &target.colourTexture);
    if (twoLayers) glGenTextures(1, &target.colourTexture1);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);

    glGenRenderbuffers(1, &target.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pictureSize.width,
                          pictureSize.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              target.depthBuffer);

    AttachColourTexture(target.colourTexture, GL_COLOR_ATTACHMENT0, sourceType, wrap);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (twoLayers) {
        AttachColourTexture(target.colourTexture1, GL_COLOR_ATTACHMENT1, sourceType, wrap);
    }
    BindOutputFramebuffer();
}

struct ScreenCorner {
    float x, y;
    float s, t;         // DrawScreenQuad
    float sFlip, tFlip;  // DrawScreenQuadFlipped
};

constexpr ScreenCorner screenCorners[4] = {
    {1, 1, 1, 1, 1, 0},
    {-1, 1, 0, 1, 0, 0},
    {-1, -1, 0, 0, 0, 1},
    {1, -1, 1, 0, 1, 1},
};

void DrawCornerQuad(bool flipped) {
    gl::Begin(GL_QUADS);
    for (const ScreenCorner& c : screenCorners) {
        if (flipped) {
            gl::TexCoord2f(c.sFlip, c.tFlip);
        } else {
            gl::TexCoord2f(c.s, c.t);
        }
        gl::Vertex3f(c.x, c.y, 0.0f);
    }
    gl::End();
}

}  // namespace

void SetPictureUniform(GLuint program) {
    glUniform2f(glGetUniformLocation(program, "picture"), static_cast<float>(pictureSize.width),
                static_cast<float>(pictureSize.height));
}

void BindOutputFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer); }

void CreateGalaxyTarget() { CreateTarget(galaxyTarget, false, GL_UNSIGNED_BYTE, GL_REPEAT); }

void CreateMainTarget() { CreateTarget(mainTarget, true, GL_FLOAT, GL_CLAMP_TO_EDGE); }

void ResetPerspective(double fovY) {
    const int width = pictureSize.width;
    int height = pictureSize.height;
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadIdentity();
    gl::Perspective(fovY, static_cast<double>(width) / static_cast<double>(height), 0.1, 500.0);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
}

void SetScreenOrtho() {
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadIdentity();
    gl::Ortho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
}

void DrawScreenQuad() { DrawCornerQuad(false); }

void DrawScreenQuadFlipped() { DrawCornerQuad(true); }
