// A build without libcurl for its word size (the 32-bit test stage): every transfer fails, so the
// resource update reaches its retry query instead of reporting files it never fetched.
#include "Classes/app/download/CCurl_Down.h"
#include "framework/core/Log.h"

void CCurl_Down::globalInit() {}

int CCurl_Down::start_download() {
    tw::Log("CCurl_Down: no HTTP library in this build");
    return 0;
}

long CCurl_Down::getDownloadFileLenth() {
    m_announcedSize = -1;
    return -1;
}
