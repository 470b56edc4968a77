/*
 * Wraps GL buffers and draws interleaved vertices from them, translating attribute and draw mode
 * codes into GL enums. Bind creates the GL name on first use, BufferData fills the buffer, and the
 * draw methods point the attributes into it before issuing the call. A GL context must be current
 * for all of this, including destruction once a name exists.
 */
#include "framework/gkro/render/BufferObject.h"

namespace tw {

GLenum AttributeTypeToGL(int type) {
    switch (type) {
        case VertexAttributeDesc::TypeByte:
            return GL_BYTE;
        case VertexAttributeDesc::TypeUnsignedByte:
            return GL_UNSIGNED_BYTE;
        case VertexAttributeDesc::TypeShort:
            return GL_SHORT;
        case VertexAttributeDesc::TypeUnsignedShort:
            return GL_UNSIGNED_SHORT;
        case VertexAttributeDesc::TypeInt:
            return GL_INT;
        case VertexAttributeDesc::TypeUnsignedInt:
            return GL_UNSIGNED_INT;
        default:
            return GL_FLOAT;
    }
}

GLenum DrawModeToGL(int mode) {
    switch (mode) {
        case DrawModeTriangleStrip:
            return GL_TRIANGLE_STRIP;
        case DrawModeTriangleFan:
            return GL_TRIANGLE_FAN;
        case DrawModeLines:
            return GL_LINES;
        case DrawModeLineLoop:
            return GL_LINE_LOOP;
        case DrawModeLineStrip:
            return GL_LINE_STRIP;
        default:
            return GL_TRIANGLES;
    }
}

void EnableAttributes(const VertexAttributeDesc* a, const void* base) {
    // A null list does nothing; any other is walked until a TypeEnd entry, so it must have one.
    for (; a && a->type != VertexAttributeDesc::TypeEnd; ++a) {
        glEnableVertexAttribArray(a->index);
        // GL_FALSE passes integers on unscaled: an unsigned byte of 255 reaches the shader as
        // 255.0, not 1.0.
        glVertexAttribPointer(a->index, a->components, AttributeTypeToGL(a->type), GL_FALSE, a->stride,
                              static_cast<const char*>(base) + a->offset);
    }
}

void DisableAttributes(const VertexAttributeDesc* a) {
    for (; a && a->type != VertexAttributeDesc::TypeEnd; ++a) glDisableVertexAttribArray(a->index);
}

BufferObject::~BufferObject() { Delete(); }

void BufferObject::Bind(GLenum target) {
    if (name_ == -1) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        // No name was created: name_ stays −1, so nothing is bound and the next Bind tries again.
        if (name == 0) return;
        name_ = static_cast<int>(name);
    }
    glBindBuffer(target, static_cast<GLuint>(name_));
}

bool BufferObject::BufferData(GLenum target, size_t size, const void* data, GLenum usage) {
    Bind(target);
    // Without a buffer of its own the upload would land in whichever one is bound to the target.
    if (name_ == -1) return false;
    glBufferData(target, static_cast<GLsizeiptr>(size), data, usage);
    return glGetError() == GL_NO_ERROR;
}

bool BufferObject::BufferSubData(GLenum target, size_t offset, size_t size, const void* data) {
    // A fresh name would have no storage to update, so BufferData must have come first.
    if (name_ == -1) return false;
    Bind(target);
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    return glGetError() == GL_NO_ERROR;
}

void BufferObject::Delete() {
    if (name_ != -1) {
        GLuint name = static_cast<GLuint>(name_);
        glDeleteBuffers(1, &name);
    }
    // Makes a second Delete do nothing and lets a later Bind start over with a new name.
    name_ = -1;
}

void VertexBufferObject::DrawArrays(int mode, int first, int count, bool bind) {
    if (bind) Bind(GL_ARRAY_BUFFER);
    // With an array buffer bound, the null base turns each offset into a position within that
    // buffer. When bind is false the buffer must already be bound. The attribute arrays stay
    // enabled after the draw.
    EnableAttributes(attributes_, nullptr);
    glDrawArrays(DrawModeToGL(mode), first, count);
}

void VertexBufferObject::DrawElements(int mode, int indexSize, const void* indices, int count, bool bind) {
    if (bind) Bind(GL_ARRAY_BUFFER);
    EnableAttributes(attributes_, nullptr);
    // With an element buffer bound, GL would take the indices pointer as an offset into it instead
    // of a client address.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(DrawModeToGL(mode), count, indexSize == 1 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT, indices);
}

}  // namespace tw
