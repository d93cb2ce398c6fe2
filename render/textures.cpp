// The 2D texture presets and texture creation from built-in images. The presets are fixed
// call sequences; which image takes which preset is the show's business.
#include "render/textures.h"

#include "assets/catalogue.h"
#include "render/gl_fixed.h"

namespace {

void SetFilters(GLint minFilter) {
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void SetWrap(GLint wrap) {
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Byte rows of odd-width RGB images are not multiples of four.
void SetUnpackAndModulate() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

}  // namespace

void TexMipmapClampEdge() {
    // Mipmap generation must be on before the upload that builds the chain.
    gl::TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    SetFilters(GL_LINEAR_MIPMAP_LINEAR);
    SetWrap(GL_CLAMP_TO_EDGE);
}

void TexMipmapRepeat() {
    SetUnpackAndModulate();
    SetFilters(GL_LINEAR_MIPMAP_LINEAR);
    SetWrap(GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
}

void TexLinearRepeat() {
    SetUnpackAndModulate();
    SetFilters(GL_LINEAR);
    SetWrap(GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
}

void TexLinearClamp() {
    SetUnpackAndModulate();
    SetFilters(GL_LINEAR);
    SetWrap(GL_CLAMP);
}

void TexLinearClampEdge() {
    SetUnpackAndModulate();
    SetFilters(GL_LINEAR);
    SetWrap(GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
}

GLuint CreateTexture(const ImageAsset& image, TexturePreset preset, GLint internalFormat,
                     GLenum sourceFormat) {
    GLuint name = 0;
    glGenTextures(1, &name);
    gl::BindTexture(GL_TEXTURE_2D, name);
    preset();
    gl::TexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.width, image.height, 0, sourceFormat,
                 GL_UNSIGNED_BYTE, image.pixels);
    return name;
}
