#pragma once

#include <GLES2/gl2.h>

#include "framework/core/Object.h"

namespace tw {

class GLShader;

// A GL program. Counted, with a class record. A program that did not link is inert: Use and
// the location look-ups do nothing and answer failure.
class GLProgram : public BaseRefObject {
    TW_DECLARE_CLASS(GLProgram)
  public:
    enum Flags { FlagLinked = 1 };

    GLProgram() = default;

    // Creates the program on first use (not linked) and attaches; true when no GL error followed.
    bool Attach(GLShader* shader);
    void Detach(GLShader* shader);
    void BindAttribLocation(int index, const char* name);
    // Links and answers GL_LINK_STATUS, which the linked flag follows.
    bool Link();
    bool Validate();
    // Makes the program current when linked; true when no GL error followed.
    bool Use();
    // -1 when not linked or absent.
    int GetAttribLocation(const char* name) const;
    int GetUniformLocation(const char* name) const;
    void Delete();

    bool IsLinked() const { return (flags_ & FlagLinked) != 0; }
    // The GL name, or -1 for none.
    int GetName() const { return name_; }

  protected:
    ~GLProgram() override;

  private:
    int name_ = -1;
    unsigned char flags_ = 0;
};

}  // namespace tw
