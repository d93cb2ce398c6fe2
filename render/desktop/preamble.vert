// Desktop GLSL 1.10: the shaders' ff_ names are the compatibility built-ins.
#define ff_Vertex gl_Vertex
#define ff_Normal gl_Normal
#define ff_MultiTexCoord0 gl_MultiTexCoord0
#define ff_Color gl_Color
#define ff_ModelViewMatrix gl_ModelViewMatrix
#define ff_ProjectionMatrix gl_ProjectionMatrix
#define ff_ModelViewProjectionMatrix gl_ModelViewProjectionMatrix
#define ff_NormalMatrix gl_NormalMatrix
#define ff_TextureMatrix0 gl_TextureMatrix[0]
#define ff_LightSource gl_LightSource
#define ff_FrontMaterial gl_FrontMaterial
#define ff_LightModel gl_LightModel
#define ff_Transform() ftransform()
#define ff_TexCoord0 gl_TexCoord[0]
