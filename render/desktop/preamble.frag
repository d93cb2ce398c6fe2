// Desktop GLSL 1.10: the shaders' ff_ names are the compatibility built-ins.
#define ff_LightSource gl_LightSource
#define ff_FrontMaterial gl_FrontMaterial
#define ff_FrontLightModelProduct gl_FrontLightModelProduct
#define ff_Fog gl_Fog
#define ff_TexCoord0 gl_TexCoord[0]
#define ff_FragColor gl_FragColor
