#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/armature/ArmatureData.h"

namespace eng {

// The armature files the game registered. A file "<path>" is described by "<path>.json" (found
// through the file utilities); a description that is missing or malformed registers nothing and
// gives an error naming the file. A description may name the sprite sheets its bones' pictures come
// from ("sheets": ["fx/effect0.plist"]); registering the file loads them. An asynchronous registration
// completes on the engine thread in the next frame's timer step; its callback gets the fraction of the
// pending registrations done (1 when the last one is), also when the file failed.
// The data of a file are shared: an armature (or anyone holding getArmatureData's answer) keeps
// what it was made from alive, so removing a file's info, or registering the file anew, drops only
// the manager's reference; later creations see the change.
// Users that come and go independently of each other can hold a file instead of registering it:
// the first hold registers it, the last release removes it.
class ArmatureDataManager {
  public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    bool addArmatureFileInfo(const std::string& path, std::string* error = nullptr);
    void addArmatureFileInfoAsync(const std::string& path, const std::function<void(float)>& progress);
    bool addArmatureFileInfoFromString(const std::string& path, const std::string& json,
                                       std::string* error = nullptr);
    // Reads the description of the file strictly and registers nothing: besides its form, every
    // display of every bone must be a sprite frame of the package's sheets or a file of the
    // package, and every sheet it names a sheet of the package. True when it is sound.
    static bool checkArmatureFile(const std::string& path, std::string* error);
    // Drops the file at once, whoever holds it (the holds stay counted: the next one registers it again).
    void removeArmatureFileInfo(const std::string& path);
    // One more user of the file, registering it when it is not; false (and no hold) when it cannot be.
    bool retainArmatureFileInfo(const std::string& path, std::string* error = nullptr);
    // One user fewer; the file is removed when none is left. Without a hold it does nothing.
    void releaseArmatureFileInfo(const std::string& path);
    int getArmatureFileUsers(const std::string& path) const;
    bool isArmatureFileLoaded(const std::string& path) const { return _files.count(path) != 0; }
    // Null when no registered file has an armature of that name.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    size_t getPendingAsyncCount() const { return _pending.size(); }

  private:
    ArmatureDataManager() = default;
    ~ArmatureDataManager();
    void completeAsync();

    std::map<std::string, std::vector<std::shared_ptr<const ArmatureData>>> _files;
    std::map<std::string, int> _users;
    struct Pending {
        std::string path;
        std::function<void(float)> callback;
    };
    std::vector<Pending> _pending;
    size_t _batchTotal = 0;
    size_t _batchDone = 0;
};

}  // namespace eng
