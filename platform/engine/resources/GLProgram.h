#pragma once

#include <map>
#include <string>

#include "platform/engine/base/Ref.h"

namespace eng {

// A shader program. Headless: it keeps its sources, attribute bindings and uniform values so
// that code and tests can see what was set; nothing is compiled.
class GLProgram : public Ref {
  public:
    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    // Keys of the built-in programs in the program cache.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_COLOR;

    // The built-in sources.
    static const char* const DEFAULT_VERTEX_SOURCE;
    static const char* const DEFAULT_FRAGMENT_SOURCE;

    // Null when a file does not exist.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    void bindAttribLocation(const std::string& name, int index) { _attributes[name] = index; }
    // -1 when not bound.
    int getAttribLocation(const std::string& name) const;
    bool link();
    bool isLinked() const { return _linked; }
    void updateUniforms() {}
    void use() {}
    // Gives each uniform name a location the first time it is asked for.
    int getUniformLocation(const std::string& name);
    void setUniformLocationWith1f(int location, float value) { _uniforms[location] = value; }
    void setUniformLocationWith1i(int location, int value) {
        _uniforms[location] = static_cast<float>(value);
    }
    float getUniformValue(int location) const;

    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }
    const std::string& getVertexFile() const { return _vertexFile; }
    const std::string& getFragmentFile() const { return _fragmentFile; }

    GLProgram() = default;

  protected:
    std::string _vertexSource, _fragmentSource;
    std::string _vertexFile, _fragmentFile;
    std::map<std::string, int> _attributes;
    std::map<std::string, int> _uniformLocations;
    std::map<int, float> _uniforms;
    bool _linked = false;
};

}  // namespace eng
