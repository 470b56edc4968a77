#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "framework/core/Object.h"

namespace tw {

// One GL shader compiled from a "res://" (or any) file. Counted, with a class record.
class GLShader : public BaseRefObject {
    TW_DECLARE_CLASS(GLShader)
  public:
    enum Kind { KindVertex = 0, KindFragment = 1 };

    explicit GLShader(int kind = KindVertex) : kind_(kind) {}

    // Reads the whole file into the source buffer; failures are logged.
    bool LoadSource(const char* url);
    // Creates and compiles the shader from the source buffer; on failure deletes it.
    bool Compile();
    bool LoadFromFile(const char* url) { return LoadSource(url) && Compile(); }
    // Deletes the GL shader (a program it is attached to keeps it until detached).
    void Delete();

    int GetKind() const { return kind_; }
    // The GL name, or -1 for none.
    int GetName() const { return name_; }
    const char* KindName() const { return kind_ == KindFragment ? "fragment" : "vertex"; }

  protected:
    ~GLShader() override;

  private:
    int kind_;
    int name_ = -1;
    std::vector<char> source_;
};

}  // namespace tw
