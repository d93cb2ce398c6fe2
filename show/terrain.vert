// The terrain layer's rays: the quad is passed through untransformed; the camera glides
// along x while its aim tilts down onto the landscape and, after 23 s, up again.
uniform float t;
varying vec3 org;
varying vec3 dir;

void main() {
    gl_Position = ff_Vertex;
    float y = max(1.5 - t * 0.0001, 0.4);
    if (t > 23000.0) y = 0.4 + (t - 23000.0) * 0.0005;
    org = vec3(t * 0.0002, 7.6, 4.0);
    // Normalised per vertex and interpolated; the fragment stage uses it as it arrives.
    dir = normalize(vec3(ff_Vertex.x, ff_Vertex.y - 1.1 + y, 2.0));
}
