#pragma once

#include "framework/core/Object.h"

namespace tw {

// Mode bits passed with every open. Providers refuse values of 32 and above.
enum FileMode {
    FileModeRead = 1,
    FileModeWrite = 2,
    FileModeAppend = 4,     // implies write
    FileModeMustExist = 8,  // only when writing
    FileModeMayExist = 16,  // an existing file may be opened for writing
    // What the game uses to save: create the file or replace its content.
    FileModeReplace = FileModeWrite | FileModeMayExist,
};

// A file opened by URL (see OpenFile). Counted, created with count 0; every operation
// answers -1 when not supported or when the file is closed.
class IFile : public IRefCounted {
  public:
    virtual int Read(void* buffer, int length) = 0;
    virtual int Write(const void* buffer, int length) = 0;
    virtual int Seek(int offset, int whence) = 0;
    // 0, or -1 when already closed or when the platform reports a failure.
    virtual int Close() = 0;
    virtual int Flush() = 0;
    virtual int Tell() = 0;
    virtual int GetLength() = 0;
    // 1 at the end (also when closed), else 0.
    virtual int IsEOF() = 0;
    // Cuts the file at the position: 0 or -1.
    virtual int Truncate() = 0;
    // Closes the file if it is still open.
    virtual ~IFile() {}
};

}  // namespace tw
