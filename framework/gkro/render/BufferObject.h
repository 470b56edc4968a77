#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "framework/core/Object.h"

namespace tw {

// One vertex attribute of an interleaved layout; a list ends with an entry of type 0.
struct VertexAttributeDesc {
    enum Type {
        TypeEnd = 0,
        TypeByte = 2,
        TypeUnsignedByte = 3,
        TypeShort = 4,
        TypeUnsignedShort = 5,
        TypeInt = 6,
        TypeUnsignedInt = 7,
        // Any other code is float.
        TypeFloat = 8,
    };
    uint16_t type;
    uint16_t index;
    uint16_t components;
    uint16_t stride;
    uint32_t offset;
};

// Primitive codes for DrawArrays and DrawElements.
enum DrawModeCode {
    DrawModeTriangleStrip = 2,
    DrawModeTriangleFan = 3,
    DrawModeLines = 4,
    DrawModeLineLoop = 5,
    DrawModeLineStrip = 6,
    // Any other code draws triangles.
    DrawModeTriangles = 1,
};

GLenum AttributeTypeToGL(int type);
GLenum DrawModeToGL(int mode);

// Enables each attribute of the list and points it at base + offset (base: a client array, or
// null for the bound array buffer).
void EnableAttributes(const VertexAttributeDesc* attributes, const void* base);
void DisableAttributes(const VertexAttributeDesc* attributes);

// A GL buffer. Counted (atomic).
class BufferObject : public RefCountedV {
  public:
    BufferObject() = default;

    // Binds the buffer to the target (creating it on first use) and uploads.
    bool BufferData(GLenum target, size_t size, const void* data, GLenum usage);
    bool BufferSubData(GLenum target, size_t offset, size_t size, const void* data);
    void Bind(GLenum target);
    void Delete();
    // The GL name, or -1 for none.
    int GetName() const { return name_; }

  protected:
    ~BufferObject() override;

  private:
    int name_ = -1;
};

// An array buffer of interleaved vertices with its attribute list.
class VertexBufferObject : public BufferObject {
  public:
    explicit VertexBufferObject(const VertexAttributeDesc* attributes = nullptr) : attributes_(attributes) {}

    // The array-buffer forms. The buffer is bound first: uploading into whatever buffer happens
    // to be bound would put the data in someone else's buffer.
    bool BufferData(size_t size, const void* data, GLenum usage = GL_STATIC_DRAW) {
        return BufferObject::BufferData(GL_ARRAY_BUFFER, size, data, usage);
    }
    bool BufferSubData(size_t offset, size_t size, const void* data) {
        return BufferObject::BufferSubData(GL_ARRAY_BUFFER, offset, size, data);
    }

    void SetAttributes(const VertexAttributeDesc* attributes) { attributes_ = attributes; }
    // Binds the buffer when asked, enables the attributes over it and draws.
    void DrawArrays(int mode, int first, int count, bool bind = true);
    // Indices in client memory: index size 1 means unsigned bytes, anything else unsigned shorts.
    void DrawElements(int mode, int indexSize, const void* indices, int count, bool bind = true);

  private:
    const VertexAttributeDesc* attributes_;
};

}  // namespace tw
