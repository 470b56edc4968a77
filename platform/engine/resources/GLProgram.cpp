/*
 * Makes shader programs that are pure bookkeeping: a factory allocates one, an init method fills
 * in the sources, and a failed init deletes the object and yields null. Attribute bindings,
 * uniform locations and uniform values sit in three separate maps, and linking reads none of them.
 * Uniform values are keyed by location, so callers ask for a location by name first and then set
 * or read through it.
 */
#include "platform/engine/resources/GLProgram.h"

#include "platform/engine/resources/FileUtils.h"

namespace eng {

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "eng.position_texture_color";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "eng.position_texture_color_no_mvp";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "eng.position_color";

const char* const GLProgram::DEFAULT_VERTEX_SOURCE =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_Position = a_position; v_color = a_color; v_texCoord = a_texCoord; }\n";
const char* const GLProgram::DEFAULT_FRAGMENT_SOURCE =
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }\n";

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    GLProgram* p = new GLProgram();
    if (!p->initWithFilenames(vertexFile, fragmentFile)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    GLProgram* p = new GLProgram();
    if (!p->initWithByteArrays(vertexSource, fragmentSource)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* fu = FileUtils::getInstance();
    // Both files are checked before a member is written, so a failed init leaves the program as it
    // was.
    if (!fu->isFileExist(vertexFile) || !fu->isFileExist(fragmentFile)) return false;
    _vertexFile = vertexFile;
    _fragmentFile = fragmentFile;
    // A file the package only lists has no text here.
    _vertexSource = fu->getStringFromFile(vertexFile);
    _fragmentSource = fu->getStringFromFile(fragmentFile);
    return true;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    // A std::string cannot be assigned from a null pointer, so both are checked before either is
    // copied.
    if (!vertexSource || !fragmentSource) return false;
    _vertexSource = vertexSource;
    _fragmentSource = fragmentSource;
    return true;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    auto it = _attributes.find(name);
    return it == _attributes.end() ? -1 : it->second;
}

bool GLProgram::link() {
    _linked = true;
    return true;
}

int GLProgram::getUniformLocation(const std::string& name) {
    auto it = _uniformLocations.find(name);
    if (it != _uniformLocations.end()) return it->second;
    // The next location is the number of names seen so far: asking for a first name gives 0, a
    // second 1, and the first again 0. An unknown name is thus never answered with -1, unlike an
    // unbound attribute.
    int loc = static_cast<int>(_uniformLocations.size());
    _uniformLocations[name] = loc;
    return loc;
}

float GLProgram::getUniformValue(int location) const {
    auto it = _uniforms.find(location);
    // A location never set reads the same as one set to zero.
    return it == _uniforms.end() ? 0.0f : it->second;
}

}  // namespace eng
