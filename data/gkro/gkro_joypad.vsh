// The touch joypad's vertex shader: screen positions through the projection, texture coordinate on.
attribute vec3 a_vec3Pos;
attribute vec2 a_vec2UV;

uniform mat4 u_mat4MVP;

varying vec2 v_vec2UV;

void main() {
    gl_Position = u_mat4MVP * vec4(a_vec3Pos, 1.0);
    v_vec2UV = a_vec2UV;
}
