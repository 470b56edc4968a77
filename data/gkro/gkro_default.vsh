// The 2D toolkit's default vertex shader: positions through the model-view-projection matrix,
// texture coordinate and premultiplied colour passed on.
attribute vec4 a_vec4Pos;
attribute vec2 a_vec2UV;
attribute vec4 a_vec4Color;

uniform mat4 u_mat4MVP;

varying vec2 v_vec2UV;
varying vec4 v_vec4Color;

void main() {
    gl_Position = u_mat4MVP * a_vec4Pos;
    v_vec2UV = a_vec2UV;
    v_vec4Color = a_vec4Color;
}
