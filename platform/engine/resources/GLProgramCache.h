#pragma once

#include <string>

#include "platform/engine/base/Map.h"
#include "platform/engine/resources/GLProgram.h"

namespace eng {

// Shader programs by key; the built-in ones are made on first request.
class GLProgramCache {
  public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // The program, or null.
    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);
    void reloadDefaultGLPrograms() {}

  private:
    GLProgramCache() = default;
    Map<std::string, GLProgram*> _programs;
};

}  // namespace eng
