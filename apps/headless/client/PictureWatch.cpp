/*
 * Saves a picture once the scene and its popups have stayed the same for long enough. AfterFrame
 * must run once per frame, since it counts frames: a changed key restarts the count, and a
 * transition clears it.
 */
#include "apps/headless/client/PictureWatch.h"

#include <cstdio>
#include <vector>

#include "apps/headless/client/HeadlessTranscript.h"
#include "platform/engine/scene/Transition.h"
#include "platform/engine/test/Harness.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/host/picture/ScreenPicture.h"

namespace kro {
namespace headless {

std::string PictureWatch::FilePart(const std::string& name) {
    std::string s;
    for (unsigned char c : name)
        s += (c <= ' ' || c == '/' || c == '\\' || c == 0x7F) ? '_' : static_cast<char>(c);
    if (s.empty() || s[0] == '.') s.insert(s.begin(), '_');
    return s;
}

void PictureWatch::AfterFrame() {
    eng::Node* scene = screen_.engine().runningScene();
    // A scene change under way settles first.
    if (!scene || dynamic_cast<eng::TransitionScene*>(scene)) {
        pending_.clear();
        return;
    }
    // The scene, then the popups bottom first.
    std::string key = screen_.sceneName();
    std::string name = FilePart(key);
    std::vector<std::string> popups = screen_.openPopups();
    // The key holds the whole popup stack, while the file name takes just the top popup,
    // popups.front().
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) key += "\n" + *it;
    if (!popups.empty()) name += "-" + FilePart(popups.front());
    if (key != pending_) {
        pending_ = key;
        stable_ = 0;
        return;
    }
    // The frame that brings a new key counts as 0, so the picture comes 30 unchanged frames later.
    // Testing for equality keeps later frames from saving again, and saved_ skips a popup that
    // closed before it settled.
    if (++stable_ != kSettleFrames || key == saved_) return;
    saved_ = key;
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++count_);
    const std::string path = folder_ + "/" + number + name + ".png";
    std::string why;
    if (tw::platform::host::ScreenPicture::Save(path, &why)) {
        out_.Line("    picture: %s", path.c_str());
    } else {
        out_.Line("    picture not saved: %s", why.c_str());
    }
}

}  // namespace headless
}  // namespace kro
