// The engine's descriptions and the developer's override file: a layout description (the node tree
// and its timeline), an armature description, and "debugUrl.json" with the frame table it may name.
//   input: kind (u8), then the description or the file
#include <string>

#include "Classes/app/net/DebugUrl.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "framework/net/XorVB1NWPacketSerialization.h"
#include "platform/engine/eng.h"
#include "tests/fuzz/FuzzFolders.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// kKindCount stays last, as it is the divisor for the kind byte: 7 % 3 = 1 picks kArmature.
enum Kind { kLayout, kArmature, kOverride, kKindCount };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Called before any engine code, since the first call also sets up the host platform.
    const kro_fuzz::FuzzFolders& folders = kro_fuzz::Folders();
    kro_fuzz::FuzzInput in(data, size);
    const int kind = in.U8() % kKindCount;
    const std::string text = in.Rest();
    eng::AutoreleasePoolScope pool;
    switch (kind) {
        case kLayout: {
            std::string error;
            eng::Node* node = eng::ui::LayoutReader::createNodeFromString("fuzz/Screen.csb", text, &error);
            // A refused description must come with a message; a null node with an empty error is a
            // finding.
            KRO_FUZZ_CHECK(node != nullptr || !error.empty());
            // Registered even if the parse above failed, so the timeline reader meets broken text
            // too; clearing afterwards keeps it from the next input.
            eng::ui::LayoutReader::registerDescription("fuzz/Screen.csb", text);
            eng::ui::LayoutReader::createTimeline("fuzz/Screen.csb");
            eng::ui::LayoutReader::clearRegisteredDescriptions();
            break;
        }
        case kArmature: {
            std::string error;
            eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
            if (!armatures->addArmatureFileInfoFromString("fuzz/Hero.json", text, &error))
                KRO_FUZZ_CHECK(!error.empty());
            // Runs after a failed add as well: the manager outlives this run, and the name is the
            // same each time.
            armatures->removeArmatureFileInfo("fuzz/Hero.json");
            break;
        }
        // Takes kOverride, the one kind without its own label.
        default: {
            eng::FileUtils::getInstance()->setDefaultResourceRootPath(folders.res + "/");
            KRO_FUZZ_CHECK(kro_fuzz::WriteFile(folders.res + "/debugUrl.json", text));
            DebugUrl url = readDebugUrl();
            // Must hold for any content, even an empty file: present may not depend on the text
            // being well formed.
            KRO_FUZZ_CHECK(url.present);
            tw::XorVB1NWPacketSerialization serialization;
            KroNetworkHandler::applyFrameTable(serialization, url.frameTable);
            break;
        }
    }
    return 0;
}
