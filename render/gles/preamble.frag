#version 300 es
// GLSL ES 3.00: the shaders' ff_ names are the fixed-function layer's uniforms
// (render/gles/), which it keeps and sets as the GL keeps its built-in state, for the show's
// programs and the layer's own alike.
precision highp float;
precision highp sampler2D;
precision highp samplerCube;
#define varying in
#define texture2D texture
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
struct ff_LightModelProducts {
    vec4 sceneColor;
};
uniform ff_LightModelProducts ff_FrontLightModelProduct;
struct ff_FogParameters {
    vec4 color;
    float density;
    float start;
    float end;
};
uniform ff_FogParameters ff_Fog;
in vec4 ff_TexCoord0;
// gl_FragColor went to every draw buffer; ES writes output i to draw buffer i, and a
// single colour attachment n is drawn buffer n. The show's targets have two.
layout(location = 0) out vec4 ff_FragData0;
layout(location = 1) out vec4 ff_FragData1;
#define ff_FragColor ff_FragData0 = ff_FragData1
