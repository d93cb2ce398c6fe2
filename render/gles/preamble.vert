#version 300 es
// GLSL ES 3.00: the shaders' ff_ names are the fixed-function layer's attributes and
// uniforms (render/gles/), which it keeps and sets as the GL keeps its built-in state.
precision highp float;
#define varying out
#define texture2D texture
in vec4 ff_Vertex;
in vec3 ff_Normal;
in vec4 ff_MultiTexCoord0;
uniform mat4 ff_ModelViewMatrix;
uniform mat4 ff_ModelViewProjectionMatrix;
uniform mat3 ff_NormalMatrix;
struct ff_LightSourceParameters {
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    vec4 position;
};
uniform ff_LightSourceParameters ff_LightSource[8];
#define ff_Transform() (ff_ModelViewProjectionMatrix * ff_Vertex)
out vec4 ff_TexCoord0;
