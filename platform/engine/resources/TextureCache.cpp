/*
 * Turns image paths into textures and keeps one per resolved full path, so two spellings that
 * resolve to the same file share it. A synchronous request loads at once; an asynchronous one
 * waits in _pending until the scheduler's call to processAsync has counted its frames down, then
 * goes through the same load. The journal notes requests, loads and single removals, while
 * removeAllTextures empties the map without an entry. The scheduler must outlive the cache,
 * because the destructor calls it.
 */
#include "platform/engine/resources/TextureCache.h"

#include <cstdio>

#include "platform/engine/base/Log.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/resources/FileUtils.h"

namespace eng {
namespace {

// Width and height from a PNG header; false when the file is not a PNG.
bool pngSize(const std::string& path, Size* out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // These 24 bytes cover the signature (0-7), the first chunk's length (8-11), its IHDR tag
    // (12-15), the width (16-19) and the height (20-23). A shorter file fails the count check
    // before h is examined.
    unsigned char h[24];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n != sizeof h) return false;
    for (int i = 0; i < 8; ++i)
        if (h[i] != sig[i]) return false;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    auto be32 = [&](int at) {
        // PNG stores numbers high byte first, so bytes 0, 0, 1, 0 give 256. The casts keep the
        // shifts unsigned for a first byte of 0x80 or more.
        return (uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) | h[at + 3];
    };
    *out = Size(static_cast<float>(be32(16)), static_cast<float>(be32(20)));
    return true;
}

}  // namespace

TextureCache::TextureCache(Scheduler* scheduler) : _scheduler(scheduler) {
    _scheduler->scheduleUpdate(this, Scheduler::PRIORITY_COMPLETIONS, false,
                               [this](float) { processAsync(); });
}

TextureCache::~TextureCache() {
    // The scheduled lambda captures this, so it has to go before the members do.
    _scheduler->unscheduleUpdate(this);
    _pending.clear();
    _textures.clear();
}

Texture2D* TextureCache::load(const std::string& path, const char* op) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full, key;
    if (!fu->resolve(path, &full, nullptr)) {
        record(op, path, false);
        return nullptr;
    }
    if (Texture2D* t = _textures.at(full)) {
        record(op, path, true);
        return t;
    }
    fu->resolve(path, nullptr, &key);  // the manifest's key only for a new texture (a remembered look-up)
    Size size;
    const ResourceManifest::Entry* e = key.empty() ? nullptr : fu->getManifest().find(key);
    if (e && (e->kind == ResourceManifest::Kind::IMAGE || e->kind == ResourceManifest::Kind::SHEET)) {
        size = e->size;
    } else if (!pngSize(full, &size)) {
        log("TextureCache: no size known for %s", path.c_str());
    }
    Texture2D* t = Texture2D::create(full, size);
    _textures.insert(full, t);
    record(op, path, true);
    return t;
}

Texture2D* TextureCache::addImage(const std::string& path) { return load(path, "load"); }

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
    record("async", path, true);
    _pending.push_back(Pending{path, callback, _asyncFrames});
}

void TextureCache::unbindImageAsync(const std::string& path) {
    for (Pending& p : _pending)
        if (p.path == path) p.callback = nullptr;
}

void TextureCache::unbindAllImageAsync() {
    for (Pending& p : _pending) p.callback = nullptr;
}

void TextureCache::processAsync() {
    if (_pending.empty()) return;
    // Requests made by the callbacks below wait their own frames.
    const size_t count = _pending.size();
    // Due requests move here and _pending is compacted before a callback runs, so a callback may
    // call addImageAsync without disturbing the walk.
    std::vector<Pending> due;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Pending& p = _pending[i];
        // Set to 1, the first pass reaches 0 and the request is due; set to 3, it counts 2, 1, 0
        // and is due on the third pass.
        if (--p.framesLeft <= 0) {
            due.push_back(std::move(p));
        } else {
            if (kept != i) _pending[kept] = std::move(p);
            ++kept;
        }
    }
    for (size_t i = count; i < _pending.size(); ++i) _pending[kept++] = std::move(_pending[i]);
    _pending.resize(kept);
    for (Pending& p : due) {
        Texture2D* t = load(p.path, "async-done");
        if (p.callback) p.callback(t);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (Texture2D* t = _textures.at(key)) return t;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    return full.empty() ? nullptr : _textures.at(full);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::string path = texture->getPath();
    if (_textures.erase(path)) record("remove", path, true);
}

void TextureCache::removeTextureForKey(const std::string& key) { removeTexture(getTextureForKey(key)); }

void TextureCache::removeUnusedTextures() {
    // Keys are gathered first because erasing inside the range loop would invalidate its iterator.
    std::vector<std::string> unused;
    for (auto& kv : _textures)
        if (kv.second->getReferenceCount() == 1) unused.push_back(kv.first);
    for (const std::string& k : unused) {
        _textures.erase(k);
        record("remove", k, true);
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace eng
