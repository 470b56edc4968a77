// The touch joypad's fragment shader: the face's texel with the item's alpha.
precision mediump float;

uniform sampler2D u_texture;
uniform float u_fAlpha;

varying vec2 v_vec2UV;

void main() {
    vec4 texel = texture2D(u_texture, v_vec2UV);
    gl_FragColor = vec4(texel.rgb, texel.a * u_fAlpha);
}
