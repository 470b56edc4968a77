#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/base/Map.h"
#include "platform/engine/resources/SpriteFrame.h"

namespace eng {

// Sprite frames by name. Sheets come from the resource manifest (the plist's frames and texture);
// loading a sheet loads its texture.
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // False when the manifest has no such sheet or its texture cannot be loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

  private:
    SpriteFrameCache() = default;
    Map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::vector<std::string>> _sheets;  // plist -> its frame names
};

}  // namespace eng
