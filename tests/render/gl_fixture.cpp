// One window per test executable, opened the way the host opens it, and the read-back and
// PNG helpers. Tests own everything they create; nothing here is shared with the show.
#include "tests/render/gl_fixture.h"

#include <GL/glew.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "host/demo_host.h"
#include "render/targets.h"

namespace {

bool OpenWindowOnce() {
    static int opened = -1;
    if (opened < 0) {
        ShowDescription test;
        test.program = "gl-test";
        test.caption = L"GL test";
        StartHost(demoHost, test, EditorCallbacks{});
        demoHost.window.width = 1024;
        demoHost.window.height = 768;
        demoHost.window.bits = 32;
        demoHost.window.fullscreen = 0;
        pictureSize = {1024, 768};
        std::string why;
        opened = CreateDemoWindow(demoHost.window) && LoadGlEntryPoints(test.program, why) ? 1 : 0;
        if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
    }
    return opened == 1;
}

}  // namespace

void GlTest::SetUpTestSuite() {
    ASSERT_TRUE(OpenWindowOnce()) << "no window or GL context (is DISPLAY set?)";
}

void GlTest::SetUp() {
    ASSERT_TRUE(OpenWindowOnce());
    pictureSize = {1024, 768};
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glViewport(0, 0, 1024, 768);
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_FOG, GL_TEXTURE_2D,
                       GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                       GL_SCISSOR_TEST, GL_NORMALIZE, GL_COLOR_MATERIAL}) {
        glDisable(cap);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
}

const char* const cubeDirectionVertexSource =
    "varying vec3 direction;\n"
    "void main() { direction = gl_Vertex.xyz; gl_Position = ftransform(); }\n";
const char* const cubeLookupFragmentSource =
    "uniform samplerCube cube;\n"
    "varying vec3 direction;\n"
    "void main() { gl_FragColor = textureCube(cube, direction); }\n";

Rgba8 PixelBlock::At(int px, int py) const {
    const size_t i = (static_cast<size_t>(py - y) * width + (px - x)) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

PixelBlock ReadPixels(int x, int y, int width, int height) {
    PixelBlock block{x, y, width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, block.bytes.data());
    return block;
}

Rgba8 ReadPixel(int x, int y) { return ReadPixels(x, y, 1, 1).At(x, y); }

bool SavePng(const std::string& path, const PixelBlock& block) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(block.width);
    image.height = static_cast<png_uint_32>(block.height);
    image.format = PNG_FORMAT_RGBA;
    // A negative row stride writes the bottom-up rows top row first.
    const int stride = -block.width * 4;
    return png_image_write_to_file(&image, path.c_str(), 0, block.bytes.data(), stride,
                                   nullptr) != 0;
}

void DumpIfAsked(const std::string& name, const PixelBlock& block) {
    const char* dir = std::getenv("TOLLENVARINE_TEST_DUMP");
    if (!dir || !*dir) return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    if (!SavePng(path, block)) std::fprintf(stderr, "could not write %s\n", path.c_str());
}

void ExpectRgbNear(const Rgba8& actual, double r, double g, double b, double tolerance,
                   const std::string& where) {
    EXPECT_NEAR(actual.r, r, tolerance) << where << " red";
    EXPECT_NEAR(actual.g, g, tolerance) << where << " green";
    EXPECT_NEAR(actual.b, b, tolerance) << where << " blue";
}

unsigned MakeTestTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return name;
}

int Integer(unsigned name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

int TexParam(unsigned target, unsigned name) {
    GLint value = -1;
    glGetTexParameteriv(target, name, &value);
    return value;
}

