// Mesh buffers: the byte layout that reaches the GL and a drawn triangle whose colour
// carries its texture coordinates and normals, so that a misplaced block shows on screen.
#include <GL/glew.h>

#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "tests/render/gl_fixture.h"

namespace {

// One triangle (nPos = 2, nIdx = 0) with two texture coordinates too many (nTex = 4).
const float positions[] = {100, 100, 0, 400, 100, 0, 100, 400, 0};
const float texcoords[] = {0.9f, 0.1f, 0.3f, 0.6f, 0.0f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f};
const float normals[] = {0.2f, 0.7f, 0.4f, 0.8f, 0.1f, 0.4f, 0.5f, 0.4f, 0.4f};
const uint32_t indices[] = {0, 1, 2};

// Shows s, t and the normal's x as red, green and blue.
const char* const attributeVertex =
    "varying vec3 attributes;\n"
    "void main() {\n"
    "  attributes = vec3(gl_MultiTexCoord0.st, gl_Normal.x);\n"
    "  gl_Position = ftransform();\n"
    "}\n";
const char* const attributeFragment =
    "varying vec3 attributes;\n"
    "void main() { gl_FragColor = vec4(attributes, 1.0); }\n";

class MeshTest : public GlTest {};

GLint BufferSize(GLenum target) {
    GLint size = -1;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

TEST_F(MeshTest, UploadPacksPositionsTexcoordsNormalsAndLeavesBothBuffersBound) {
    MeshBuffer mesh;
    UploadMesh(mesh, positions, 2, texcoords, 4, normals, 2, indices, 0);
    EXPECT_EQ(mesh.positionBytes, 36u);
    EXPECT_EQ(mesh.texcoordBytes, 40u);
    EXPECT_EQ(mesh.normalBytes, 36u);
    EXPECT_EQ(mesh.indexBytes, 12u);
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(mesh.vertexBuffer));
    EXPECT_EQ(Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(mesh.indexBuffer));
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER), 36 + 40 + 36);
    EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER), 12);

    std::vector<float> stored(28);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 112, stored.data());
    std::vector<float> expected(positions, positions + 9);
    expected.insert(expected.end(), texcoords, texcoords + 10);
    expected.insert(expected.end(), normals, normals + 9);
    EXPECT_EQ(stored, expected);
    uint32_t storedIndices[3] = {};
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 12, storedIndices);
    EXPECT_EQ(storedIndices[2], 2u);
}

TEST_F(MeshTest, UploadFromAnAssetUsesItsOwnCounts) {
    const MeshAsset asset{positions, 2, indices, 0, texcoords, 3, normals, 2};
    MeshBuffer mesh;
    UploadMesh(mesh, asset);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER), 36 + 32 + 36);
    EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER), 12);
    std::vector<float> normalBlock(9);
    glGetBufferSubData(GL_ARRAY_BUFFER, 36 + 32, 36, normalBlock.data());
    EXPECT_EQ(normalBlock, std::vector<float>(normals, normals + 9));
}

TEST_F(MeshTest, DrawShowsTheTriangleWithItsAttributesTwiceAndUnbindsEverything) {
    MeshBuffer mesh;
    UploadMesh(mesh, positions, 2, texcoords, 4, normals, 2, indices, 0);
    const ShaderProgram program = BuildProgram(attributeVertex, attributeFragment);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 1024, 0, 768, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glUseProgram(program.program);
    DrawMesh(mesh);
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY}) {
        EXPECT_FALSE(glIsEnabled(array)) << "client array " << array;
    }
    // The second draw, shifted right, needs nothing re-bound.
    glTranslatef(400, 0, 0);
    DrawMesh(mesh);
    glUseProgram(0);
    DumpIfAsked("mesh_triangles", ReadPixels(0, 0, 1024, 768));

    for (int shift : {0, 400}) {
        const std::string where = "triangle at +" + std::to_string(shift);
        // At the centroid each vertex weighs a third.
        ExpectRgbNear(ReadPixel(shift + 200, 200), (0.9 + 0.3 + 0.0) / 3 * 255,
                      (0.1 + 0.6 + 0.3) / 3 * 255, (0.2 + 0.8 + 0.5) / 3 * 255, 2, where);
        // Close to the first vertex its attributes dominate.
        ExpectRgbNear(ReadPixel(shift + 101, 101), 0.9 * 255, 0.1 * 255, 0.2 * 255, 3, where);
        ExpectRgbNear(ReadPixel(shift + 300, 300), 0, 0, 0, 0, where + ", beyond the hypotenuse");
    }
}

}  // namespace
