/*
 * Defines some GL entry points in the test program itself, so that the program's own calls are
 * counted before they reach the driver. Each wrapper finds the driver's function of the same name
 * on its first call and keeps the pointer, adds one to its field of the shared counts and passes
 * the arguments on.
 */
#include "tests/support/gl/GlCallCounts.h"

#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tw {
namespace test {

namespace {
GlCallCounts g_counts;

// The driver's own entry point of that name (the next definition after this program's).
void* Next(const char* name) {
    // A plain lookup could find this program's own wrapper, which would then call itself without
    // end; RTLD_NEXT searches only the objects after this one.
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "GL test bed: no driver entry point %s\n", name);
        std::abort();
    }
    return f;
}
}  // namespace

GlCallCounts& GlCalls() { return g_counts; }
// The object is assigned to, not replaced, so a reference kept from GlCalls stays valid and reads
// zeros after a reset.
void ResetGlCalls() { g_counts = GlCallCounts(); }

}  // namespace test
}  // namespace tw

// Each counts, then calls the driver's entry point of the same name.
#define TW_GL_COUNTED(ret, name, counter, params, args)                 \
    extern "C" GL_APICALL ret GL_APIENTRY name params {                 \
        using Fn = ret(GL_APIENTRY*) params;                            \
        static Fn next = reinterpret_cast<Fn>(::tw::test::Next(#name)); \
        ++::tw::test::g_counts.counter;                                 \
        return next args;                                               \
    }

// The parameter list and the argument list are given apart, since one declares the wrapper and the
// other forwards the call; they must name the same arguments in the same order.
TW_GL_COUNTED(void, glDrawArrays, drawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
TW_GL_COUNTED(void, glDrawElements, drawElements,
              (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices))
TW_GL_COUNTED(void, glBindTexture, bindTexture, (GLenum target, GLuint texture), (target, texture))
TW_GL_COUNTED(void, glActiveTexture, activeTexture, (GLenum texture), (texture))
TW_GL_COUNTED(void, glBlendFunc, blendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
TW_GL_COUNTED(void, glUseProgram, useProgram, (GLuint program), (program))
TW_GL_COUNTED(void, glUniformMatrix4fv, uniformMatrix4fv,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
              (location, count, transpose, value))
TW_GL_COUNTED(void, glUniform1i, uniform1i, (GLint location, GLint v0), (location, v0))
TW_GL_COUNTED(void, glScissor, scissor, (GLint x, GLint y, GLsizei width, GLsizei height),
              (x, y, width, height))
TW_GL_COUNTED(GLenum, glGetError, getError, (void), ())
TW_GL_COUNTED(void, glLinkProgram, linkProgram, (GLuint program), (program))
