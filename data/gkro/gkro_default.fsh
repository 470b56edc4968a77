// The 2D toolkit's default fragment shader: the texel times the vertex colour. Textures hold
// premultiplied pixels and vertex colours are premultiplied, so the product is too, as the
// default blending (one, one minus source alpha) expects.
precision mediump float;

uniform sampler2D u_s2dTexture;

varying vec2 v_vec2UV;
varying vec4 v_vec4Color;

void main() {
    gl_FragColor = texture2D(u_s2dTexture, v_vec2UV) * v_vec4Color;
}
