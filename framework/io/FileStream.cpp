/*
 * Forwards stream calls to one IFile and adds a sticky error flag. Open and Attach bring in a file
 * and close the previous one; Close and Detach let it go. Once error_ is set, Read and Write
 * answer -1 until ClearError, Attach or a successful Open resets it, while Seek, Tell and
 * GetLength still reach the file.
 */
#include "framework/io/FileStream.h"

#include "framework/io/FileSystem.h"

namespace tw {

FileStream::FileStream() {}

FileStream::~FileStream() { Close(); }

bool FileStream::Open(const char* url, int mode) {
    Close();
    mode_ = mode;
    file_ = OpenFile(url, mode);
    error_ = !file_;
    return !error_;
}

void FileStream::Attach(IFile* file, int mode) {
    // Attaching the file already held must not close it; then only the mode and the error flag
    // change.
    if (file != file_.Get()) Close();
    file_ = file;
    mode_ = mode;
    error_ = false;
}

Ref<IFile> FileStream::Detach() {
    // The local reference keeps the file counted while file_ lets go.
    Ref<IFile> file = file_;
    file_.Reset();
    return file;
}

int FileStream::Close() {
    if (!file_) return 0;
    int rc = file_->Close();
    file_.Reset();
    return rc < 0 ? -1 : 0;
}

int FileStream::GetCaps() {
    int caps = (mode_ & FileModeRead) ? CapsReadable : 0;
    caps |= CapsSeekable;
    if (mode_ & (FileModeWrite | FileModeAppend | FileModeMayExist)) caps |= CapsWritable;
    return caps;
}

int FileStream::Read(void* buffer, int length, int exact) {
    if (error_ || !file_) return -1;
    if (length == 0) return 0;
    int n = file_->Read(buffer, length);
    // A short read is an error only with exact 1; otherwise the returned count tells.
    if (n < 0 || (n < length && exact == 1)) error_ = true;
    return n;
}

int FileStream::Write(const void* buffer, int length, int exact) {
    if (error_ || !file_) return -1;
    if (length == 0) return 0;
    int n = file_->Write(buffer, length);
    if (n < 0 || (n < length && exact == 1)) error_ = true;
    return n;
}

int FileStream::Seek(int offset, int whence) { return file_ ? file_->Seek(offset, whence) : -1; }
int FileStream::Flush() { return file_ ? file_->Flush() : 0; }
int FileStream::GetLength() { return file_ ? file_->GetLength() : 0; }
int FileStream::Tell() { return file_ ? file_->Tell() : -1; }
bool FileStream::HasError() { return error_; }
void FileStream::ClearError() { error_ = false; }

}  // namespace tw
