// Fragment stage of the tunnel's eight-light program: the front material's scene colour
// plus, per light facing the surface, diffuse and four times the specular term, all times
// the texture "tex" (unit 0), which fades with eye depth beyond 315 units.
uniform sampler2D tex;

varying vec2 texcoord;
varying vec3 normal;
varying vec3 eyeVec;
varying vec3 lightDir[8];

// The planes of the show's projection, to turn window depth back into eye depth.
const float zNear = 0.1;
const float zFar = 500.0;

void main() {
    vec4 colour = ff_FrontLightModelProduct.sceneColor;
    vec3 n = normalize(normal);
    for (int i = 0; i < 8; i++) {
        vec3 l = normalize(lightDir[i]);
        float lambert = dot(n, l);
        if (lambert > 0.0) {
            colour += ff_LightSource[i].diffuse * ff_FrontMaterial.diffuse * lambert;
            vec3 e = normalize(eyeVec);
            vec3 r = reflect(-l, n);
            float spec = pow(max(dot(r, e), 0.0), ff_FrontMaterial.shininess);
            colour += ff_LightSource[i].specular * ff_FrontMaterial.specular * spec * 4.0;
        }
    }
    float clip = (gl_FragCoord.z - 0.5) * 2.0;
    float z = -(2.0 * zFar * zNear) / (clip * (zFar - zNear) - (zFar + zNear));
    vec4 tx = texture2D(tex, texcoord) * (1.0 - max(0.0, z - 315.0) * 0.005);
    ff_FragColor = tx * colour;
}
