#pragma once

// Counts of the GL calls made by code linked into a test program with the test bed. The test bed
// defines these GL entry points in the program itself, so calls from our libraries land here first
// and are passed on to the driver; calls made inside the driver are not counted.

namespace tw {
namespace test {

struct GlCallCounts {
    int drawArrays = 0;
    int drawElements = 0;
    int bindTexture = 0;
    int activeTexture = 0;
    int blendFunc = 0;
    int useProgram = 0;
    int uniformMatrix4fv = 0;
    int uniform1i = 0;
    int scissor = 0;
    int getError = 0;
    int linkProgram = 0;
};

// The counts since the last reset (process-wide; tests run the GL on one thread).
GlCallCounts& GlCalls();
void ResetGlCalls();

}  // namespace test
}  // namespace tw
