// Makes the writable folders at start-up.
#pragma once

#include <string>

#include "platform/engine/base/Ref.h"

class KroFileService : public eng::Ref {
  public:
    static KroFileService* getInstance();

    virtual void deleteFile(const std::string& path);
    virtual void createFile(const std::string& path, const void* data, unsigned length);
    // An existing folder is left as it is; otherwise it is made with 0777 (less the process's
    // mask). True when the folder exists afterwards.
    virtual bool createDIR(const std::string& path);

  protected:
    KroFileService() = default;
};
