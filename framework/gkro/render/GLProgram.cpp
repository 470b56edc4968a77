/*
 * Wraps one GL program from attaching shaders to drawing. Attach creates the GL object lazily,
 * attribute bindings follow, and Link sets the flag that Use and the location look-ups test before
 * they touch GL. name_ is -1 while no object exists, and Delete returns to that state, so the
 * wrapper can be built up again.
 */
#include "framework/gkro/render/GLProgram.h"

#include "framework/core/Log.h"
#include "framework/gkro/render/GLShader.h"

namespace tw {

TW_DEFINE_CLASS(GLProgram, BaseRefObject, "tw::GLProgram")

GLProgram::~GLProgram() { Delete(); }

bool GLProgram::Attach(GLShader* shader) {
    if (!shader || shader->GetName() == -1) return false;
    if (name_ == -1) {
        GLuint program = glCreateProgram();
        if (program == 0) return false;
        name_ = static_cast<int>(program);
        // A new GL object has never been linked, so a flag from an earlier one must not carry
        // over.
        flags_ &= ~FlagLinked;
    }
    glAttachShader(static_cast<GLuint>(name_), static_cast<GLuint>(shader->GetName()));
    return glGetError() == GL_NO_ERROR;
}

void GLProgram::Detach(GLShader* shader) {
    if (name_ == -1 || !shader || shader->GetName() == -1) return;
    glDetachShader(static_cast<GLuint>(name_), static_cast<GLuint>(shader->GetName()));
}

// A binding made after Link has no effect until the program is linked again.
void GLProgram::BindAttribLocation(int index, const char* name) {
    if (name_ == -1 || !name || index < 0) return;
    glBindAttribLocation(static_cast<GLuint>(name_), static_cast<GLuint>(index), name);
}

bool GLProgram::Link() {
    if (name_ == -1) return false;
    glLinkProgram(static_cast<GLuint>(name_));
    GLint linked = GL_FALSE;
    glGetProgramiv(static_cast<GLuint>(name_), GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        flags_ |= FlagLinked;
    } else {
        flags_ &= ~FlagLinked;
        char info[512] = {};
        // info is zeroed and one byte larger than the size passed, so the text ends in a NUL even
        // when the driver writes nothing.
        glGetProgramInfoLog(static_cast<GLuint>(name_), sizeof(info) - 1, nullptr, info);
        Log("GLProgram: link log: %s", info);
    }
    return IsLinked();
}

bool GLProgram::Validate() {
    if (name_ == -1) return false;
    glValidateProgram(static_cast<GLuint>(name_));
    GLint valid = GL_FALSE;
    glGetProgramiv(static_cast<GLuint>(name_), GL_VALIDATE_STATUS, &valid);
    return valid == GL_TRUE;
}

bool GLProgram::Use() {
    if (!IsLinked()) return false;
    glUseProgram(static_cast<GLuint>(name_));
    return glGetError() == GL_NO_ERROR;
}

int GLProgram::GetAttribLocation(const char* name) const {
    if (!IsLinked() || !name) return -1;
    return glGetAttribLocation(static_cast<GLuint>(name_), name);
}

int GLProgram::GetUniformLocation(const char* name) const {
    if (!IsLinked() || !name) return -1;
    return glGetUniformLocation(static_cast<GLuint>(name_), name);
}

void GLProgram::Delete() {
    if (name_ != -1) glDeleteProgram(static_cast<GLuint>(name_));
    name_ = -1;
    flags_ &= ~FlagLinked;
}

}  // namespace tw
