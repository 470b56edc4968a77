/*
 * Turns a shader file into a compiled GL shader in two steps: LoadSource fills source_, then
 * Compile hands it to GL. source_ links the steps: a failed load leaves it empty, and Compile
 * refuses an empty one. name_ takes the new shader only once it has compiled.
 */
#include "framework/gkro/render/GLShader.h"

#include "framework/core/Log.h"
#include "framework/core/Ref.h"
#include "framework/io/FileSystem.h"

namespace tw {

TW_DEFINE_CLASS(GLShader, BaseRefObject, "tw::GLShader")

namespace {
// A shader source larger than this is not a shader.
const int kMaxSourceBytes = 1 << 20;
}  // namespace

GLShader::~GLShader() { Delete(); }

bool GLShader::LoadSource(const char* url) {
    source_.clear();
    Ref<IFile> file = url ? OpenFile(url, FileModeRead) : nullptr;
    if (!file) {
        Log("Failed to load %s shader file %s", KindName(), url ? url : "(null)");
        return false;
    }
    int size = file->GetLength();
    // The length is checked before the buffer is sized, so a huge file causes no large allocation;
    // exactly 1 << 20 = 1048576 bytes still passes.
    if (size < 1 || size > kMaxSourceBytes) {
        Log("Failed to read %s shader file %s size=%d", KindName(), url, size);
        return false;
    }
    source_.resize(static_cast<size_t>(size));
    if (file->Read(source_.data(), size) != size) {
        source_.clear();
        Log("Failed to read %s shader file %s size=%d", KindName(), url, size);
        return false;
    }
    return true;
}

bool GLShader::Compile() {
    if (source_.empty()) {
        Log("Failed to load %s shader", KindName());
        return false;
    }
    // The previous shader goes first, so a failed compile leaves name_ at -1 rather than at the
    // old shader.
    Delete();
    GLuint shader = glCreateShader(kind_ == KindFragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    if (shader == 0) return false;
    const GLchar* text = source_.data();
    // source_ holds no closing NUL of its own, so GL needs the explicit length.
    GLint length = static_cast<GLint>(source_.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof(info) - 1, nullptr, info);
        Log("GLShader: %s shader does not compile: %s", KindName(), info);
        glDeleteShader(shader);
        return false;
    }
    name_ = static_cast<int>(shader);
    return true;
}

void GLShader::Delete() {
    if (name_ != -1) glDeleteShader(static_cast<GLuint>(name_));
    name_ = -1;
}

}  // namespace tw
