// Vertex stage of the tunnel's eight-light program: texture coordinate, eye-space normal,
// eye vector and, for each of the eight light slots, the vector from the vertex to the
// light's position. Every light counts as a point light, the directional one included.
uniform float shtime;  // looked up by the show and never set; unread

varying vec2 texcoord;  // only s and t: a full texture coordinate would be two floats more
varying vec3 normal;
varying vec3 eyeVec;
varying vec3 lightDir[8];

void main() {
    texcoord = ff_MultiTexCoord0.st;
    gl_Position = ff_Transform();
    normal = ff_NormalMatrix * ff_Normal;
    vec4 v = ff_ModelViewMatrix * ff_Vertex;
    eyeVec = -v.xyz;
    for (int i = 0; i < 8; i++) {
        lightDir[i] = ff_LightSource[i].position.xyz - v.xyz;
    }
}
