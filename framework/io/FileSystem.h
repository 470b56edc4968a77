#pragma once

#include <vector>

#include "framework/core/StringT.h"
#include "framework/io/IFSProtocolProvider.h"

namespace tw {

// Opens a URL through the registered providers: the first one that claims it opens it, and
// its answer stands even when null. The caller owns the returned file (count 0): hold it in a
// tw::Ref<IFile>.
IFile* OpenFile(const char* url, int mode);
// As above; a URL with a NUL inside it is refused.
IFile* OpenFile(const String& url, int mode);

// What ReadWholeFile answers besides a length.
enum ReadWholeResult {
    ReadWholeFailed = -1,   // not opened or not read: missing, a folder, not a plain file, too long
    ReadWholeUnsized = -2,  // opened but cannot tell its length: read it as a stream instead
};
// Reads the file at url whole into room, which grows as needed and never shrinks (the file is its
// first bytes): the file's length, at most maxBytes, or a ReadWholeResult. The claiming provider
// answers, as with OpenFile.
int ReadWholeFile(const char* url, std::vector<char>& room, int maxBytes);
// The same for a file just opened (count 0, or null), which it closes: by its length and reads.
int ReadWholeOpened(IFile* file, std::vector<char>& room, int maxBytes);

// The registry holds no counts; providers are registered at start-up on the main thread.
void AddProtocolProvider(IFSProtocolProvider* provider);
void RemoveProtocolProvider(IFSProtocolProvider* provider);
// Asked before every provider registered so far: an overlay that serves a few names of a scheme
// another provider owns, for as long as it is registered.
void AddProtocolProviderFirst(IFSProtocolProvider* provider);

// One process-wide instance per kind, made and registered on the first call.
IFSProtocolProvider* RegisterFileProtocolProvider();
IFSProtocolProvider* RegisterResourceProtocolProvider();
IFSProtocolProvider* RegisterVFSProtocolProvider();
void UnregisterFileProtocolProvider();
void UnregisterResourceProtocolProvider();
void UnregisterVFSProtocolProvider();
// The game's start-up set, in its order: "vfs://", "res://", "file://".
void RegisterDefaultProtocolProviders();

}  // namespace tw
