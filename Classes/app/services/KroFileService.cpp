/*
 * Creates folders for the process through one shared service object; deleteFile and createFile
 * have no effect.
 */
#include "Classes/app/services/KroFileService.h"

#include <dirent.h>
#include <sys/stat.h>

KroFileService* KroFileService::getInstance() {
    static KroFileService* s_instance = [] {
        auto* service = new KroFileService();
        eng::debug::keepForProcess(service);  // lives for the process: no leak of a screen test
        return service;
    }();
    return s_instance;
}

void KroFileService::deleteFile(const std::string&) {}

void KroFileService::createFile(const std::string&, const void*, unsigned) {}

bool KroFileService::createDIR(const std::string& path) {
    if (DIR* d = opendir(path.c_str())) {
        closedir(d);
        return true;
    }
    // mkdir makes only the last part of a path: for "a/b" the folder "a" must exist already, or
    // the answer is false.
    return mkdir(path.c_str(), 0777) == 0;
}
