// Vertex stage shared by the glow composites and the outro: places the quad with the
// current projection and modelview matrices. "shtime" is declared for the callers' sake
// and deliberately unread, so it may be reported inactive (location -1).
uniform float shtime;

void main() {
    ff_TexCoord0 = ff_MultiTexCoord0;
    gl_Position = ff_Transform();
}
