#version 300 es
// GLSL ES 3.00: the shaders' ff_ names are the fixed-function layer's attributes and
// uniforms (render/gles/), which it keeps and sets as the GL keeps its built-in state, for
// the show's programs and the layer's own alike.
precision highp float;
#define varying out
#define texture2D texture
in vec4 ff_Vertex;
in vec3 ff_Normal;
in vec4 ff_MultiTexCoord0;
in vec4 ff_Color;
uniform mat4 ff_ModelViewMatrix;
uniform mat4 ff_ProjectionMatrix;
uniform mat4 ff_ModelViewProjectionMatrix;
uniform mat3 ff_NormalMatrix;
uniform mat4 ff_TextureMatrix0;
struct ff_LightSourceParameters {
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    vec4 position;
    vec3 spotDirection;
    float spotExponent;
    float spotCutoff;
    float constantAttenuation;
    float linearAttenuation;
    float quadraticAttenuation;
};
uniform ff_LightSourceParameters ff_LightSource[8];
struct ff_MaterialParameters {
    vec4 emission;
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    float shininess;
};
uniform ff_MaterialParameters ff_FrontMaterial;
struct ff_LightModelParameters {
    vec4 ambient;
};
uniform ff_LightModelParameters ff_LightModel;
#define ff_Transform() (ff_ModelViewProjectionMatrix * ff_Vertex)
out vec4 ff_TexCoord0;
