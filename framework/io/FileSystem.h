#pragma once

#include "framework/core/StringT.h"
#include "framework/io/IFSProtocolProvider.h"

namespace tw {

// Opens a URL through the registered providers: the first one that claims it opens it, and
// its answer stands even when null. The caller owns the returned file (count 0): hold it in a
// tw::Ref<IFile>.
IFile* OpenFile(const char* url, int mode);
// As above; a URL with a NUL inside it is refused.
IFile* OpenFile(const String& url, int mode);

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
