/*
 * Keeps sprite frames by name and remembers which names each loaded sheet brought in. Loading
 * resolves the plist to its manifest entry, gets the texture from the director's texture cache,
 * then makes a frame for each one listed. Removing a sheet walks the remembered names. Sheet loads
 * and removals are also recorded with the texture cache.
 */
#include "platform/engine/resources/SpriteFrameCache.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace eng {
namespace {
SpriteFrameCache* s_frameCache = nullptr;
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_frameCache) s_frameCache = new SpriteFrameCache();
    return s_frameCache;
}

void SpriteFrameCache::destroyInstance() {
    delete s_frameCache;
    s_frameCache = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    TextureCache* tc = Director::getInstance()->getTextureCache();
    // A sheet already loaded succeeds at once, without a new record and without looking at
    // textureFile.
    if (_sheets.count(plist)) return true;
    FileUtils* fu = FileUtils::getInstance();
    std::string full, key;
    const ResourceManifest::Entry* e = nullptr;
    // A plist found only as a real file has no manifest key, and the manifest is where the frames
    // come from, so that counts as no sheet.
    if (fu->resolve(plist, &full, &key) && !key.empty()) e = fu->getManifest().find(key);
    if (!e || e->kind != ResourceManifest::Kind::SHEET) {
        tc->record("sheet", plist, false);
        log("SpriteFrameCache: no sheet %s", plist.c_str());
        return false;
    }
    // The texture path is relative to the package root, like the plist's own key.
    std::string texturePath = textureFile.empty() ? e->texture : textureFile;
    std::string root = fu->getDefaultResourceRootPath();
    // With root "/pkg/" and a listed texture "a.png" this asks for "/pkg/a.png" first; the bare
    // "a.png" is tried only if that fails.
    Texture2D* texture = tc->addImage(textureFile.empty() ? root + e->texture : texturePath);
    if (!texture) texture = tc->addImage(texturePath);
    if (!texture) {
        tc->record("sheet", plist, false);
        return false;
    }
    // The sheet is noted only once its texture is there, so a failed load can be tried again.
    std::vector<std::string>& names = _sheets[plist];
    for (const ResourceManifest::Frame& f : e->frames) {
        // The manifest lists sizes but no positions, so each rectangle starts at zero.
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, f.size));
        frame->setName(f.name);
        _frames.insert(f.name, frame);
        names.push_back(f.name);
    }
    tc->record("sheet", plist, true);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _sheets.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A frame registered under a second name keeps its first one.
    if (frame->getName().empty()) frame->setName(name);
    _frames.insert(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    return _frames.at(name);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _sheets.find(plist);
    if (it == _sheets.end()) return;
    for (const std::string& name : it->second) _frames.erase(name);
    _sheets.erase(it);
    Director::getInstance()->getTextureCache()->record("sheet-remove", plist, true);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    // A count of 1 means the cache holds the only reference. Names are gathered first because
    // erasing during the walk could invalidate the iterator.
    for (auto& kv : _frames)
        if (kv.second->getReferenceCount() == 1) unused.push_back(kv.first);
    for (const std::string& n : unused) _frames.erase(n);
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _sheets.clear();
}

}  // namespace eng
