/*
 * Ties the file, resource and VFS protocol providers to the lifetime of the application object.
 */
#include "framework/platform/android/gkro/GLApplication.h"

#include "framework/io/FileSystem.h"

namespace tw {

GLApplication::GLApplication(INativeView* view) : view_(view) {
    RegisterFileProtocolProvider();
    RegisterResourceProtocolProvider();
    RegisterVFSProtocolProvider();
}

GLApplication::~GLApplication() {
    UnregisterVFSProtocolProvider();
    UnregisterFileProtocolProvider();
    UnregisterResourceProtocolProvider();
}

// Empty by default, so a subclass overrides it only if it needs the new size.
void GLApplication::OnSurfaceChanged(int, int) {}

}  // namespace tw
