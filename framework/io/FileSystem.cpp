/*
 * Routes a URL to the first provider in an ordered list whose CanHandle accepts it. OpenFile and
 * ReadWholeFile share that rule; ReadWholeFile leaves the reading to the provider, whose default
 * ReadWhole comes back here through Open and ReadWholeOpened. The list stores raw pointers, so a
 * provider must be removed before it is destroyed. The Register functions keep one instance per
 * kind in the g_ pointers and add it to the same list. No lock guards the list or the pointers.
 */
#include "framework/io/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/io/AssetFileProtocolProvider.h"
#include "framework/io/FileProtocolProvider.h"
#include "framework/io/VFSFileProtocolProvider.h"

namespace tw {

namespace {

// A function-local static is built on first use, so the list exists even for a caller running
// during static initialisation.
std::vector<IFSProtocolProvider*>& Registry() {
    static std::vector<IFSProtocolProvider*> providers;
    return providers;
}

IFSProtocolProvider* g_fileProvider = nullptr;
IFSProtocolProvider* g_resourceProvider = nullptr;
IFSProtocolProvider* g_vfsProvider = nullptr;

template <class P>
IFSProtocolProvider* RegisterKind(IFSProtocolProvider*& instance) {
    if (!instance) {
        instance = new P();
        AddProtocolProvider(instance);
    }
    return instance;
}

// The provider leaves the list before the delete, so no lookup meets a dangling pointer. The
// delete disregards counts: nobody may still be using the provider. The null lets a later Register
// call build a new one.
void UnregisterKind(IFSProtocolProvider*& instance) {
    if (!instance) return;
    RemoveProtocolProvider(instance);
    delete instance;
    instance = nullptr;
}

}  // namespace

IFile* OpenFile(const char* url, int mode) {
    if (!url) return nullptr;
    for (IFSProtocolProvider* provider : Registry()) {
        if (provider->CanHandle(url, mode)) return provider->Open(url, mode);
    }
    return nullptr;
}

int ReadWholeFile(const char* url, std::vector<char>& room, int maxBytes) {
    if (!url) return ReadWholeFailed;
    for (IFSProtocolProvider* provider : Registry()) {
        if (provider->CanHandle(url, FileModeRead)) return provider->ReadWhole(url, room, maxBytes);
    }
    return ReadWholeFailed;
}

int IFSProtocolProvider::ReadWhole(const char* url, std::vector<char>& room, int maxBytes) {
    return ReadWholeOpened(Open(url, FileModeRead), room, maxBytes);
}

int ReadWholeOpened(IFile* opened, std::vector<char>& room, int maxBytes) {
    // The reference takes over the count-0 file, so each return below lets go of it.
    Ref<IFile> file(opened);
    if (!file) return ReadWholeFailed;
    const int length = file->GetLength();
    if (length < 0) return ReadWholeUnsized;
    if (length > maxBytes) return ReadWholeFailed;
    if (room.size() < static_cast<size_t>(length)) room.resize(static_cast<size_t>(length));
    int done = 0;
    // Read may deliver less than asked: a length of 10 can arrive as 6 and then 4. A file that
    // ends early gives 0, which must stop the loop as a failure. An empty file answers 0 without a
    // read.
    while (done < length) {
        const int n = file->Read(room.data() + done, length - done);
        if (n <= 0) return ReadWholeFailed;
        done += n;
    }
    return length;
}

IFile* OpenFile(const String& url, int mode) {
    // For "a\0b" Length() is 3 but strlen gives 1; without this check the cut name "a" would be
    // opened.
    if (std::strlen(url.c_str()) != static_cast<size_t>(url.Length())) return nullptr;
    return OpenFile(url.c_str(), mode);
}

void AddProtocolProvider(IFSProtocolProvider* provider) {
    if (!provider) return;
    auto& providers = Registry();
    if (std::find(providers.begin(), providers.end(), provider) == providers.end())
        providers.push_back(provider);
}

void AddProtocolProviderFirst(IFSProtocolProvider* provider) {
    if (!provider) return;
    auto& providers = Registry();
    // Erasing first moves a provider already listed to the front instead of listing it twice.
    providers.erase(std::remove(providers.begin(), providers.end(), provider), providers.end());
    providers.insert(providers.begin(), provider);
}

void RemoveProtocolProvider(IFSProtocolProvider* provider) {
    auto& providers = Registry();
    providers.erase(std::remove(providers.begin(), providers.end(), provider), providers.end());
}

IFSProtocolProvider* RegisterFileProtocolProvider() {
    return RegisterKind<FileProtocolProvider>(g_fileProvider);
}
IFSProtocolProvider* RegisterResourceProtocolProvider() {
    return RegisterKind<AssetFileProtocolProvider>(g_resourceProvider);
}
IFSProtocolProvider* RegisterVFSProtocolProvider() {
    return RegisterKind<VFSFileProtocolProvider>(g_vfsProvider);
}
void UnregisterFileProtocolProvider() { UnregisterKind(g_fileProvider); }
void UnregisterResourceProtocolProvider() { UnregisterKind(g_resourceProvider); }
void UnregisterVFSProtocolProvider() { UnregisterKind(g_vfsProvider); }

void RegisterDefaultProtocolProviders() {
    RegisterVFSProtocolProvider();
    RegisterResourceProtocolProvider();
    RegisterFileProtocolProvider();
}

}  // namespace tw
