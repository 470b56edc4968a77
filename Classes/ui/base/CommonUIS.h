// The process-wide store of the UI templates and image frames that the item, equipment and hero
// icons clone or show, and the display names of the hero attributes and quality colours. Made
// once at start-up by the application shell; filled at the first entry into the game world.
// Users clone the templates and never change them.
#pragma once

#include <string>

#include "Classes/battle/model/CCharacterData.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Types.h"

namespace eng {
class Node;
class SpriteFrame;
namespace ui {
class Widget;
}  // namespace ui
class Armature;
}  // namespace eng

class CommonUIS : public eng::Ref {
  public:
    static constexpr int kEquipQualityFrames = 10;  // qualities 0-4, then fragments of 0-4
    static constexpr int kHeadQualityFrames = 5;
    static constexpr int kHeadGradeFrames = 15;  // grade = Q(Q-1)/2 + K for Q 1..5, K < Q
    static constexpr int kCardQualityFrames = 4;
    static constexpr int kStars = 5;

    // Registers itself as the instance (replacing none); the destructor clears it.
    CommonUIS();
    ~CommonUIS() override;
    // The store, or null before the shell made it.
    static CommonUIS* getInstance();

    // Fills the store once; later calls do nothing. Missing pieces stay empty.
    void loadRes();
    bool isLoaded() const { return m_loaded; }

    // The shared hero card armature file, held by the screens that come and go with their cards
    // (team selection, the battle, the growth popups): each add is one hold, each remove lets one
    // go, and the file is unregistered when the last holder is gone, not under another's cards.
    static constexpr const char* kCommonCharArmatureFile = "p000.csb";
    static void addCommonCharArmature();
    static void removeCommonCharArmature();

    static std::string getCharacterProName(CharacterProType type);
    static std::string getCharacterQualityName(int quality);

    eng::RefPtr<eng::SpriteFrame> equipQualityFrames[kEquipQualityFrames];
    eng::RefPtr<eng::SpriteFrame> headQualityFrames[kHeadQualityFrames];
    eng::RefPtr<eng::SpriteFrame> headGradeFrames[kHeadGradeFrames];
    eng::RefPtr<eng::SpriteFrame> cardQualityFrames[kCardQualityFrames];
    eng::RefPtr<eng::ui::Widget> selectedMarkTemplate;
    eng::RefPtr<eng::ui::Widget> iconFrameTemplate;
    eng::RefPtr<eng::ui::Widget> countLabelTemplate;
    eng::RefPtr<eng::ui::Widget> starTemplates[kStars];
    eng::RefPtr<eng::ui::Widget> noEquipTemplate;
    eng::RefPtr<eng::ui::Widget> cannotEquipTemplate;
    eng::RefPtr<eng::ui::Widget> canEquipTemplate;
    eng::Size iconCellSize;
    eng::RefPtr<eng::ui::Widget> roleIconTemplate;
    eng::RefPtr<eng::ui::Widget> deadMarkTemplate;
    eng::RefPtr<eng::ui::Widget> bloodPanelTemplate;
    eng::RefPtr<eng::Armature> headEffectArmature;

  private:
    bool m_loaded = false;
};
