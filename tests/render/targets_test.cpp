// Render targets, projection helpers and full-screen quads: what the GL reports about the
// created objects, the matrices it ends up with, and which way up the quads show a texture.
#include <GL/glew.h>

#include <cmath>
#include <numbers>
#include <string>

#include "host/demo_host.h"
#include "render/targets.h"
#include "tests/render/gl_fixture.h"

namespace {

class TargetsTest : public GlTest {};

GLint TexLevelParam(GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

GLint AttachmentParam(GLenum attachment, GLenum name) {
    GLint value = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &value);
    return value;
}

TEST_F(TargetsTest, TargetsHaveWindowSizedAttachmentsWithTheirSamplingAndRenderable) {
    struct Case {
        const char* name;
        void (*create)();
        const RenderTarget* target;
        bool twoLayers;
        GLint wrap;
    };
    const Case cases[] = {
        {"galaxyTarget", CreateGalaxyTarget, &galaxyTarget, false, GL_REPEAT},
        {"mainTarget", CreateMainTarget, &mainTarget, true, GL_CLAMP_TO_EDGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.create();
        const RenderTarget& t = *c.target;
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
        EXPECT_EQ(Integer(GL_RENDERBUFFER_BINDING), 0);
        const GLuint lastColour = c.twoLayers ? t.colourTexture1 : t.colourTexture;
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(lastColour));
        EXPECT_EQ(t.colourTexture1 != 0, c.twoLayers);

        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(AttachmentParam(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(t.depthBuffer));
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
        GLint depthFormat = 0, depthWidth = 0, depthHeight = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT,
                                     &depthFormat);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &depthWidth);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &depthHeight);
        EXPECT_EQ(depthFormat, GL_DEPTH_COMPONENT24);
        EXPECT_EQ(depthWidth, 1024);
        EXPECT_EQ(depthHeight, 768);

        const GLuint colours[2] = {t.colourTexture, t.colourTexture1};
        for (int layer = 0; layer < (c.twoLayers ? 2 : 1); ++layer) {
            SCOPED_TRACE("colour attachment " + std::to_string(layer));
            EXPECT_EQ(AttachmentParam(GL_COLOR_ATTACHMENT0 + layer,
                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                      static_cast<GLint>(colours[layer]));
            glBindTexture(GL_TEXTURE_2D, colours[layer]);
            EXPECT_EQ(TexLevelParam(GL_TEXTURE_WIDTH), 1024);
            EXPECT_EQ(TexLevelParam(GL_TEXTURE_HEIGHT), 768);
            EXPECT_EQ(TexLevelParam(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), c.wrap);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), c.wrap);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);

            // Drawing into the attachment reaches the texture.
            glDrawBuffer(GL_COLOR_ATTACHMENT0 + layer);
            glClearColor(0.2f, 0.4f + 0.2f * layer, 0.6f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glReadBuffer(GL_COLOR_ATTACHMENT0 + layer);
            ExpectRgbNear(ReadPixel(1023, 767), 0.2 * 255, (0.4 + 0.2 * layer) * 255, 0.6 * 255,
                          1, "cleared target");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// gluPerspective's matrix, column-major, built here from its definition.
void ExpectPerspective(double fovY, double aspect, const std::string& where) {
    const double f = 1.0 / std::tan(fovY * std::numbers::pi / 360.0);
    const double zNear = 0.1, zFar = 500.0;
    double expected[16] = {};
    expected[0] = f / aspect;
    expected[5] = f;
    expected[10] = (zFar + zNear) / (zNear - zFar);
    expected[11] = -1.0;
    expected[14] = 2.0 * zFar * zNear / (zNear - zFar);
    GLdouble actual[16];
    glGetDoublev(GL_PROJECTION_MATRIX, actual);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5 * (1 + std::fabs(expected[i])))
            << where << " element " << i;
    }
}

void ExpectIdentityModelview(const std::string& where) {
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW) << where;
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << where << " " << i;
}

TEST_F(TargetsTest, ResetPerspectiveUsesTheWindowSizeAndTreatsZeroHeightAsOne) {
    struct Case {
        double fovY;
        int width, height;
        int viewportHeight;
        double aspect;
    };
    const Case cases[] = {
        {45, 1024, 768, 768, 1024.0 / 768.0},
        {25, 1024, 768, 768, 1024.0 / 768.0},
        {45, 1024, 0, 1, 1024.0},
    };
    for (const Case& c : cases) {
        const std::string where = "fov " + std::to_string(c.fovY) + " height " +
                                  std::to_string(c.height);
        pictureSize = {c.width, c.height};
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1, 2, 3);  // to be reset
        glMatrixMode(GL_PROJECTION);
        ResetPerspective(c.fovY);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0) << where;
        EXPECT_EQ(viewport[1], 0) << where;
        EXPECT_EQ(viewport[2], c.width) << where;
        EXPECT_EQ(viewport[3], c.viewportHeight) << where;
        ExpectPerspective(c.fovY, c.aspect, where);
        ExpectIdentityModelview(where);
    }
}

TEST_F(TargetsTest, SetScreenOrthoMapsTheUnitSquareOntoTheWindow) {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(4, 5, 6);
    SetScreenOrtho();
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // glOrtho(-1, 1, -1, 1, -1, 1) is the identity with z mirrored.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p[i], i == 10 ? -1.0 : (i % 5 == 0 ? 1.0 : 0.0)) << "element " << i;
    }
    ExpectIdentityModelview("after SetScreenOrtho");
}

TEST_F(TargetsTest, ScreenQuadsCoverTheWindowUprightAndFlipped) {
    // 2 x 2 texture, rows from the bottom: red, green / blue, white.
    const unsigned texture = MakeTestTexture(
        2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    SetScreenOrtho();

    struct Probe {
        int x, y;
        Rgba8 upright, flipped;
    };
    const Rgba8 red{255, 0, 0, 0}, green{0, 255, 0, 0}, blue{0, 0, 255, 0}, white{255, 255, 255, 0};
    const Probe probes[] = {
        {0, 0, red, blue},       {1023, 0, green, white}, {0, 767, blue, red},
        {1023, 767, white, green}, {300, 200, red, blue},   {700, 600, white, green},
    };
    for (bool flipped : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT);
        flipped ? DrawScreenQuadFlipped() : DrawScreenQuad();
        DumpIfAsked(flipped ? "screen_quad_flipped" : "screen_quad",
                    ReadPixels(0, 0, 1024, 768));
        for (const Probe& p : probes) {
            const Rgba8 e = flipped ? p.flipped : p.upright;
            ExpectRgbNear(ReadPixel(p.x, p.y), e.r, e.g, e.b, 0,
                          std::string(flipped ? "flipped " : "upright ") + std::to_string(p.x) +
                              "," + std::to_string(p.y));
        }
    }
    glDeleteTextures(1, &texture);
}

}  // namespace
