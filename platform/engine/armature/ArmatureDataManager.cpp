/*
 * Turns JSON armature descriptions into read-only ArmatureData and keeps them registered by file
 * path, to be looked up by armature name. Loading from a file, a string or the async queue ends in
 * parseArmatures, which stops at the first error; only after a full parse are _files changed and
 * the listed sprite sheets loaded. The data is handed out as shared pointers, so armatures already
 * made keep theirs when a file is removed or replaced. _users counts the holders of a path apart
 * from its registration, and checkArmatureFile runs the same parser without registering anything.
 */
#include "platform/engine/armature/ArmatureDataManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "platform/engine/base/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"

namespace eng {

namespace {

ArmatureDataManager* g_instance = nullptr;
// The destructor cancels the scheduled batch by this key, so scheduling and cancelling must use
// the same one.
const char* const kAsyncKey = "armature_async";

using Value = rapidjson::Value;

// The result is false in every case, so a caller can report and leave in one statement; a null
// error just drops the message.
bool fail(std::string* error, const std::string& file, const std::string& message) {
    if (error) *error = file + ": " + message;
    return false;
}

// Stops at the first key outside the list. A misspelt optional key, say "framerate" for
// "frameRate", thus becomes an error instead of quietly leaving the default in place. v must
// already be known to be an object.
bool checkKeys(const Value& v, std::initializer_list<const char*> keys, const std::string& where,
               std::string* bad) {
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        std::string k = it->name.GetString();
        bool ok = false;
        for (const char* key : keys) ok = ok || k == key;
        if (!ok) {
            *bad = where + ": unknown key \"" + k + "\"";
            return false;
        }
    }
    return true;
}

// Like fail but without the file name, which parseArmatures puts in front when it passes the
// reason on.
bool reject(std::string* why, const std::string& message) {
    *why = message;
    return false;
}

// A number member, when present; false when it is there but no number.
bool readNumber(const Value& v, const char* key, float* out) {
    // An absent member leaves *out alone, so the default in FrameData stands: scaleX stays 1, x
    // stays 0. The test has to come first because rapidjson's operator[] asserts on a missing key.
    if (!v.HasMember(key)) return true;
    if (!v[key].IsNumber()) return false;
    *out = static_cast<float>(v[key].GetDouble());
    return true;
}

// The "bones" of a movement: each names a bone of the armature and lists its key frames.
bool parseMovementBones(const Value& list, const ArmatureData& armature, MovementData* md,
                        const std::string& mw, std::string* why) {
    std::string bad;
    if (!list.IsArray()) return reject(why, mw + ": \"bones\" must be an array");
    for (rapidjson::SizeType b = 0; b < list.Size(); ++b) {
        const Value& bv = list[b];
        const std::string bw = mw + "/bones/" + std::to_string(b);
        // The order of the tests matters: each one makes the next legal, since rapidjson asserts
        // when a value is read as a type it does not have.
        if (!bv.IsObject() || !bv.HasMember("name") || !bv["name"].IsString() || !bv.HasMember("frames") ||
            !bv["frames"].IsArray())
            return reject(why, bw + ": a movement bone needs a \"name\" and a \"frames\" array");
        if (!checkKeys(bv, {"name", "frames"}, bw, &bad)) return reject(why, bad);
        MovementBoneData mb;
        mb.name = bv["name"].GetString();
        bool known = false;
        // Looks in the bones parsed so far, so the caller must have filled armature.bones before
        // it parses movements.
        for (const BoneData& bone : armature.bones) known = known || bone.name == mb.name;
        if (!known) return reject(why, bw + ": the armature has no bone \"" + mb.name + "\"");
        // findBone returns the first match, so the key frames of a second entry could never be
        // reached through it.
        if (md->findBone(mb.name)) return reject(why, bw + ": bone \"" + mb.name + "\" is listed twice");
        const Value& frames = bv["frames"];
        for (rapidjson::SizeType k = 0; k < frames.Size(); ++k) {
            const Value& f = frames[k];
            const std::string fw = bw + "/frames/" + std::to_string(k);
            if (!f.IsObject() || !f.HasMember("frame") || !f["frame"].IsInt())
                return reject(why, fw + ": a key frame needs an integer \"frame\"");
            if (!checkKeys(f,
                           {"frame", "x", "y", "scaleX", "scaleY", "rotation", "opacity", "color",
                            "displayIndex", "tween"},
                           fw, &bad))
                return reject(why, bad);
            FrameData fd;
            fd.frame = f["frame"].GetInt();
            // Both ends are allowed, so a movement of 10 frames takes key frames 0 to 10: the play
            // position rests on the full length when a movement without loop ends.
            if (fd.frame < 0 || fd.frame > md->frames)
                return reject(why, fw + ": \"frame\" must lie within the movement");
            // The pose lookup walks forward to the last key frame at or before the position and
            // divides by the distance to the next one. Strictly rising integers keep that distance
            // at 1 or more; frames 0, 5, 5 fail at the third.
            if (!mb.frames.empty() && fd.frame <= mb.frames.back().frame)
                return reject(why, fw + ": key frames must come in rising frame order");
            if (!readNumber(f, "x", &fd.x) || !readNumber(f, "y", &fd.y) ||
                !readNumber(f, "scaleX", &fd.scaleX) || !readNumber(f, "scaleY", &fd.scaleY) ||
                !readNumber(f, "rotation", &fd.rotation))
                return reject(why,
                              fw + ": \"x\", \"y\", \"scaleX\", \"scaleY\" and \"rotation\" must be numbers");
            if (f.HasMember("opacity")) {
                if (!f["opacity"].IsInt() || f["opacity"].GetInt() < 0 || f["opacity"].GetInt() > 255)
                    return reject(why, fw + ": \"opacity\" must be an integer from 0 to 255");
                fd.opacity = f["opacity"].GetInt();
            }
            if (f.HasMember("color")) {
                const Value& c = f["color"];
                // The size is settled first so that c[i] stays in bounds, and the loop ends at the
                // first bad channel because sound is part of its condition.
                bool sound = c.IsArray() && c.Size() == 3;
                for (rapidjson::SizeType i = 0; sound && i < 3; ++i)
                    sound = c[i].IsInt() && c[i].GetInt() >= 0 && c[i].GetInt() <= 255;
                if (!sound)
                    return reject(why, fw + ": \"color\" must be [r, g, b] of integers from 0 to 255");
                fd.color = Color3B(static_cast<uint8_t>(c[0].GetInt()), static_cast<uint8_t>(c[1].GetInt()),
                                   static_cast<uint8_t>(c[2].GetInt()));
            }
            if (f.HasMember("displayIndex")) {
                if (!f["displayIndex"].IsInt() || f["displayIndex"].GetInt() < -1)
                    return reject(why, fw + ": \"displayIndex\" must be an integer of at least -1");
                fd.displayIndex = f["displayIndex"].GetInt();
            }
            if (f.HasMember("tween")) {
                if (!f["tween"].IsBool()) return reject(why, fw + ": \"tween\" must be true or false");
                fd.tween = f["tween"].GetBool();
            }
            mb.frames.push_back(fd);
        }
        md->bones.push_back(mb);
    }
    return true;
}

bool parseArmatures(const std::string& file, const std::string& text,
                    std::vector<std::shared_ptr<const ArmatureData>>* out, std::vector<std::string>* sheets,
                    std::string* error) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        return fail(error, file,
                    "not valid JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(doc.GetParseError()));
    }
    std::string bad;
    if (!doc.IsObject() || !doc.HasMember("armatures") || !doc["armatures"].IsArray()) {
        return fail(error, file, "the description must be an object with an \"armatures\" array");
    }
    // With an empty where, checkKeys writes a text that begins with ": ". Cutting those two
    // characters avoids a doubled separator, since fail puts its own after the file name.
    if (!checkKeys(doc, {"armatures", "sheets"}, "", &bad)) return fail(error, file, bad.substr(2));
    if (doc.HasMember("sheets")) {
        const Value& list = doc["sheets"];
        // Every entry is checked before the first is copied, so sheets receives the whole list or
        // nothing.
        bool strings = list.IsArray();
        for (rapidjson::SizeType i = 0; strings && i < list.Size(); ++i) strings = list[i].IsString();
        if (!strings) return fail(error, file, "\"sheets\" must be an array of sprite-sheet names");
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) sheets->emplace_back(list[i].GetString());
    }
    const Value& list = doc["armatures"];
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const Value& a = list[i];
        // Messages carry the position in the document: the third bone of the first armature is
        // "/armatures/0/bones/2".
        std::string where = "/armatures/" + std::to_string(i);
        if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString()) {
            return fail(error, file, where + ": an armature needs a \"name\"");
        }
        if (!checkKeys(a, {"name", "frameRate", "bones", "movements"}, where, &bad))
            return fail(error, file, bad);
        // Filled in through this non-const pointer; once it is in out, the data is reachable only
        // as const.
        auto data = std::make_shared<ArmatureData>();
        data->name = a["name"].GetString();
        if (a.HasMember("frameRate")) {
            // The play position advances by the frame time multiplied by this rate, so zero would
            // freeze every movement and a negative value would run it backwards.
            if (!a["frameRate"].IsNumber() || a["frameRate"].GetDouble() <= 0) {
                return fail(error, file, where + ": \"frameRate\" must be a number above 0");
            }
            data->frameRate = static_cast<float>(a["frameRate"].GetDouble());
        }
        // Bones are read before movements whatever their order in the JSON, because movement bones
        // are checked against data->bones.
        if (a.HasMember("bones")) {
            const Value& bones = a["bones"];
            if (!bones.IsArray()) return fail(error, file, where + ": \"bones\" must be an array");
            for (rapidjson::SizeType b = 0; b < bones.Size(); ++b) {
                const Value& bv = bones[b];
                std::string bw = where + "/bones/" + std::to_string(b);
                if (!bv.IsObject() || !bv.HasMember("name") || !bv["name"].IsString()) {
                    return fail(error, file, bw + ": a bone needs a \"name\"");
                }
                if (!checkKeys(bv, {"name", "parent", "displays", "displayIndex"}, bw, &bad)) {
                    return fail(error, file, bad);
                }
                BoneData bd;
                bd.name = bv["name"].GetString();
                if (bv.HasMember("parent")) {
                    if (!bv["parent"].IsString())
                        return fail(error, file, bw + ": \"parent\" must be a string");
                    bd.parent = bv["parent"].GetString();
                    // An empty parent is accepted and treated like a missing one. Any other name
                    // must belong to a bone already in the list; the current bone is not in it
                    // yet, so an entry cannot serve as its own parent.
                    bool known = bd.parent.empty();
                    for (const BoneData& earlier : data->bones) known = known || earlier.name == bd.parent;
                    if (!known)
                        return fail(error, file,
                                    bw + ": parent \"" + bd.parent + "\" is not an earlier bone");
                }
                if (bv.HasMember("displays")) {
                    const Value& d = bv["displays"];
                    if (!d.IsArray())
                        return fail(error, file, bw + ": \"displays\" must be an array of strings");
                    for (rapidjson::SizeType k = 0; k < d.Size(); ++k) {
                        if (!d[k].IsString())
                            return fail(error, file, bw + ": \"displays\" must be an array of strings");
                        bd.displays.emplace_back(d[k].GetString());
                    }
                }
                // When absent, the index stays 0, which selects the first display.
                if (bv.HasMember("displayIndex")) {
                    if (!bv["displayIndex"].IsInt())
                        return fail(error, file, bw + ": \"displayIndex\" must be an integer");
                    bd.displayIndex = bv["displayIndex"].GetInt();
                }
                data->bones.push_back(bd);
            }
        }
        if (a.HasMember("movements")) {
            const Value& mv = a["movements"];
            if (!mv.IsArray()) return fail(error, file, where + ": \"movements\" must be an array");
            for (rapidjson::SizeType m = 0; m < mv.Size(); ++m) {
                const Value& v = mv[m];
                std::string mw = where + "/movements/" + std::to_string(m);
                if (!v.IsObject() || !v.HasMember("name") || !v["name"].IsString()) {
                    return fail(error, file, mw + ": a movement needs a \"name\"");
                }
                if (!checkKeys(v, {"name", "frames", "loop", "speed", "events", "bones"}, mw, &bad))
                    return fail(error, file, bad);
                MovementData md;
                md.name = v["name"].GetString();
                // A looping movement wraps by subtracting its length from the position, so a
                // length of 0 would never bring the position down.
                if (!v.HasMember("frames") || !v["frames"].IsInt() || v["frames"].GetInt() < 1) {
                    return fail(error, file, mw + ": \"frames\" must be an integer of at least 1");
                }
                md.frames = v["frames"].GetInt();
                if (v.HasMember("loop")) {
                    if (!v["loop"].IsBool())
                        return fail(error, file, mw + ": \"loop\" must be true or false");
                    md.loop = v["loop"].GetBool();
                }
                if (v.HasMember("speed")) {
                    if (!v["speed"].IsNumber() || v["speed"].GetDouble() <= 0) {
                        return fail(error, file, mw + ": \"speed\" must be a number above 0");
                    }
                    md.speed = static_cast<float>(v["speed"].GetDouble());
                }
                if (v.HasMember("events")) {
                    const Value& ev = v["events"];
                    if (!ev.IsArray()) return fail(error, file, mw + ": \"events\" must be an array");
                    for (rapidjson::SizeType e = 0; e < ev.Size(); ++e) {
                        const Value& x = ev[e];
                        std::string ew = mw + "/events/" + std::to_string(e);
                        // "bone" is optional here and its name is not compared with the armature's
                        // bones; when no bone matches, the frame callback receives null for it.
                        if (!x.IsObject() || !x.HasMember("frame") || !x["frame"].IsInt() ||
                            !x.HasMember("name") || !x["name"].IsString()) {
                            return fail(error, file,
                                        ew + ": an event needs an integer \"frame\" and a \"name\"");
                        }
                        if (!checkKeys(x, {"frame", "name", "bone"}, ew, &bad)) return fail(error, file, bad);
                        FrameEventData fe;
                        fe.frame = x["frame"].GetInt();
                        fe.name = x["name"].GetString();
                        if (x.HasMember("bone")) {
                            if (!x["bone"].IsString())
                                return fail(error, file, ew + ": \"bone\" must be a string");
                            fe.bone = x["bone"].GetString();
                        }
                        // An event on the last frame counts as inside: in a movement of 10 frames,
                        // frame 10 is reached just before the movement wraps or ends.
                        if (fe.frame < 0 || fe.frame > md.frames) {
                            return fail(error, file, ew + ": \"frame\" must lie within the movement");
                        }
                        md.events.push_back(fe);
                    }
                    // The animation gathers events in list order, so the list must be in frame
                    // order for callbacks to come in that order. Being stable, the sort keeps
                    // events of one frame as the file lists them: frames 5, 2, 5 become 2, first
                    // 5, second 5.
                    std::stable_sort(
                        md.events.begin(), md.events.end(),
                        [](const FrameEventData& x, const FrameEventData& y) { return x.frame < y.frame; });
                }
                // md.frames must be set by now, as the key frames are checked against it.
                if (v.HasMember("bones") && !parseMovementBones(v["bones"], *data, &md, mw, &bad))
                    return fail(error, file, bad);
                data->movements.push_back(md);
            }
        }
        // When a later armature fails, the earlier ones remain in out, so a caller must discard
        // the list on false, as both callers here do.
        out->push_back(data);
    }
    return true;
}

}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    // Made on first use, and again on the first use after destroyInstance, then with nothing
    // registered.
    if (!g_instance) g_instance = new ArmatureDataManager();
    return g_instance;
}

void ArmatureDataManager::destroyInstance() {
    // The destructor cancels a waiting batch; clearing the pointer afterwards keeps getInstance
    // from returning the deleted manager.
    delete g_instance;
    g_instance = nullptr;
}

ArmatureDataManager::~ArmatureDataManager() {
    // A non-empty queue means a scheduled call still holds this pointer and would run on a deleted
    // manager. The Director may already be gone at shutdown, hence the second test.
    if (!_pending.empty() && Director::hasInstance()) {
        Director::getInstance()->getScheduler()->unschedule(kAsyncKey, this);
    }
}

bool ArmatureDataManager::addArmatureFileInfoFromString(const std::string& path, const std::string& json,
                                                        std::string* error) {
    std::vector<std::shared_ptr<const ArmatureData>> list;
    std::vector<std::string> sheets;
    // Everything is parsed into locals, so a bad description leaves an earlier registration of the
    // path as it was.
    if (!parseArmatures(path + ".json", json, &list, &sheets, error)) {
        log("armature: %s", error ? error->c_str() : path.c_str());
        return false;
    }
    // Replaces whatever was registered under the path. Armatures made from the old data hold it
    // themselves and play on unchanged; those created later get the new data.
    _files[path] = std::move(list);
    // The bones' pictures: a sheet the package lacks leaves those displays empty (said in the log).
    for (const std::string& sheet : sheets) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path, std::string* error) {
    // A registered path is not read again. To pick up a changed file, remove the registration
    // first or hand the new text to addArmatureFileInfoFromString, which has no such shortcut.
    if (_files.count(path)) return true;
    FileUtils* fu = FileUtils::getInstance();
    std::string file = path + ".json";
    if (!fu->isFileExist(file)) {
        std::string e = file + ": no description of the armature file \"" + path + "\"";
        log("armature: %s", e.c_str());
        if (error) *error = e;
        return false;
    }
    return addArmatureFileInfoFromString(path, fu->getStringFromFile(file), error);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path,
                                                   const std::function<void(float)>& progress) {
    // Only the first path of a batch schedules the call; later ones join the queue that is already
    // waiting for it.
    if (_pending.empty()) {
        _batchTotal = 0;
        _batchDone = 0;
        Director::getInstance()->getScheduler()->schedule([this](float) { completeAsync(); }, this, 0.0f, 0,
                                                          0.0f, false, kAsyncKey);
    }
    _pending.push_back(Pending{path, progress});
    ++_batchTotal;
}

void ArmatureDataManager::completeAsync() {
    // Everything pending now completes in this frame; a callback may queue more for a later one.
    std::vector<Pending> now;
    // Emptying the member before the loop lets a callback push to _pending without disturbing the
    // iteration, and makes that push schedule a new call.
    now.swap(_pending);
    size_t total = _batchTotal;
    for (const Pending& p : now) {
        // The result is not passed on: a file that fails is logged and still counts as done, so
        // callers learn of success by looking the armature up.
        addArmatureFileInfo(p.path);
        ++_batchDone;
        // Three paths queued together report 1/3, 2/3 and 1, each to its own callback.
        float done = total ? static_cast<float>(_batchDone) / static_cast<float>(total) : 1.0f;
        if (p.callback) p.callback(done);
    }
}

// Reports the first problem only, and through error alone, without logging. It covers pictures
// too, which loading does not: there a missing image just ends up as an empty sprite.
bool ArmatureDataManager::checkArmatureFile(const std::string& path, std::string* error) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string file = path + ".json";
    if (!fu->isFileExist(file))
        return fail(error, file, "no description of the armature file \"" + path + "\"");
    std::vector<std::shared_ptr<const ArmatureData>> list;
    std::vector<std::string> sheets;
    if (!parseArmatures(file, fu->getStringFromFile(file), &list, &sheets, error)) return false;
    for (const std::string& sheet : sheets) {
        // Looked up in the manifest, so the sheet does not have to be loaded. An entry of another
        // kind under the same name does not count.
        const ResourceManifest::Entry* e = fu->getManifest().find(sheet);
        if (!e || e->kind != ResourceManifest::Kind::SHEET)
            return fail(error, file, "no sprite sheet \"" + sheet + "\" in the package");
    }
    for (const auto& a : list) {
        for (const BoneData& b : a->bones) {
            for (const std::string& d : b.displays) {
                // Accepts the same two sources an armature's displays are made from, a sprite
                // frame or an image file.
                if (fu->getManifest().findFrame(d) || fu->isFileExist(d)) continue;
                return fail(error, file,
                            "armature \"" + a->name + "\", bone \"" + b.name +
                                "\": no sprite frame or file \"" + d + "\" in the package");
            }
        }
    }
    return true;
}

// Ends the registration whatever the user count, and leaves that count as it is. An unknown path
// is a no-op.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) { _files.erase(path); }

bool ArmatureDataManager::retainArmatureFileInfo(const std::string& path, std::string* error) {
    // The count rises only after a successful load, so a failed retain must not be paired with a
    // release.
    if (!addArmatureFileInfo(path, error)) return false;
    // operator[] starts a new path at 0, so the first retain makes it 1.
    ++_users[path];
    return true;
}

void ArmatureDataManager::releaseArmatureFileInfo(const std::string& path) {
    auto it = _users.find(path);
    // A release without a matching retain is ignored, and a file registered without retain is not
    // dropped by it.
    if (it == _users.end()) return;
    // After two retains the first release goes from 2 to 1 and stops here; the second reaches 0
    // and drops both the count and the registration.
    if (--it->second > 0) return;
    _users.erase(it);
    _files.erase(path);
}

int ArmatureDataManager::getArmatureFileUsers(const std::string& path) const {
    auto it = _users.find(path);
    // Counts retains only, so a file that was merely added reads 0 although it is registered.
    return it == _users.end() ? 0 : it->second;
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    for (const auto& kv : _files) {
        for (const auto& a : kv.second) {
            // The first match wins when several files describe an armature of the same name.
            // Returning a shared pointer keeps the data alive for the caller after its file is
            // removed.
            if (a->name == name) return a;
        }
    }
    return nullptr;
}

}  // namespace eng
