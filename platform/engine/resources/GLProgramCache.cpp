/*
 * Hands out shader programs from a lazily created singleton, building a built-in one when its key
 * is first asked for and keeping it for later requests. Other keys give null until a program is
 * added under them.
 */
#include "platform/engine/resources/GLProgramCache.h"

namespace eng {
namespace {
GLProgramCache* s_programCache = nullptr;
}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!s_programCache) s_programCache = new GLProgramCache();
    return s_programCache;
}

void GLProgramCache::destroyInstance() {
    delete s_programCache;
    s_programCache = nullptr;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    if (GLProgram* p = _programs.at(key)) return p;
    if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR ||
        key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP ||
        key == GLProgram::SHADER_NAME_POSITION_COLOR) {
        // The three keys share sources and bindings but each gets its own program, so a uniform
        // set on one does not show in the others. Both sources are non-null constants, so init
        // does not refuse them and the result needs no null check.
        GLProgram* p = GLProgram::createWithByteArrays(GLProgram::DEFAULT_VERTEX_SOURCE,
                                                       GLProgram::DEFAULT_FRAGMENT_SOURCE);
        p->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
        p->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR);
        p->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD);
        p->link();
        _programs.insert(key, p);
        return p;
    }
    return nullptr;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (program) _programs.insert(key, program);
}

}  // namespace eng
