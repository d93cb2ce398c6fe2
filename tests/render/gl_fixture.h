// Test support for the rendering toolkit: one real window and GL context per test
// executable (opened through the platform layer, as the show opens it), pixel read-back
// (row 0 is the bottom of the window) and PNG dumps of read-backs for looking at them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct Rgba8 {
    int r, g, b, a;
};

// A block of read-back pixels, RGBA bytes, rows from the bottom up.
struct PixelBlock {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> bytes;
    Rgba8 At(int px, int py) const;  // window coordinates inside the block
};

// Base of every GL test: opens the 1024 x 768 window once, and before each test puts the
// state the tests rely on back to GL defaults that earlier tests may have changed.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

// Reads from the current read buffer (the window's back buffer unless a framebuffer
// object is bound).
PixelBlock ReadPixels(int x, int y, int width, int height);
Rgba8 ReadPixel(int x, int y);

// Writes the block to a PNG file, top row first as image viewers expect.
bool SavePng(const std::string& path, const PixelBlock& block);
// Saves to $TOLLENVARINE_TEST_DUMP/<name>.png when that variable names a directory.
void DumpIfAsked(const std::string& name, const PixelBlock& block);

// Expects each of r, g, b to lie within `tolerance` of the expected byte value.
void ExpectRgbNear(const Rgba8& actual, double r, double g, double b, double tolerance,
                   const std::string& where);

// One integer of GL state, -1 when the query sets nothing.
int Integer(unsigned name);
// One integer parameter of the texture bound to `target`.
int TexParam(unsigned target, unsigned name);

// A program pair that paints each point of the geometry with the cube map's texel (unit 0)
// for the point's direction from the origin: a skybox drawn with it shows what a cube
// map lookup gives.
extern const char* const cubeDirectionVertexSource;
extern const char* const cubeLookupFragmentSource;

// A small texture with NEAREST filtering from RGBA bytes, bound to GL_TEXTURE_2D.
unsigned MakeTestTexture(int width, int height, const std::vector<uint8_t>& rgba);
