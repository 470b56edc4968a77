#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Map.h"
#include "platform/engine/resources/Texture2D.h"

namespace eng {

class Scheduler;

// The textures in memory, keyed by full path. A texture's size comes from the resource manifest,
// or, for a real PNG file the manifest does not list, from the file's header.
//
// An asynchronous load completes on the engine thread, in the scheduler's completion step of the
// frame that is the configured number of frames after the request (1 by default: the next frame);
// its callback gets the texture, or null when the image does not exist.
class TextureCache {
  public:
    struct JournalEntry {
        std::string op;  // "load", "async", "async-done", "remove", "sheet", "sheet-remove"
        std::string path;
        bool ok;
    };

    explicit TextureCache(Scheduler* scheduler);
    ~TextureCache();

    // The texture (loaded on first use), or null when the image does not exist.
    Texture2D* addImage(const std::string& path);
    void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    // Drops the callbacks of pending loads of the path (the loads still complete).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    size_t getPendingAsyncCount() const { return _pending.size(); }
    void setAsyncLoadFrames(int frames) { _asyncFrames = frames < 1 ? 1 : frames; }
    int getAsyncLoadFrames() const { return _asyncFrames; }

    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

    // Every load, completion and removal, in order.
    const std::vector<JournalEntry>& getJournal() const { return _journal; }
    void clearJournal() { _journal.clear(); }
    void record(const std::string& op, const std::string& path, bool ok) {
        _journal.push_back({op, path, ok});
    }

  private:
    struct Pending {
        std::string path;
        std::function<void(Texture2D*)> callback;
        int framesLeft;
    };
    void processAsync();
    Texture2D* load(const std::string& path, const char* op);

    Scheduler* _scheduler;
    Map<std::string, Texture2D*> _textures;
    std::vector<Pending> _pending;
    int _asyncFrames = 1;
    std::vector<JournalEntry> _journal;
};

}  // namespace eng
