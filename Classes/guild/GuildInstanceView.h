// The guild adventure (scene 11): one page per chapter the server opened for the guild, seven stage
// buttons a page, the reached stage marked by a bobbing arrow or, while another member fights it,
// a fight animation; the attempts, the DKP balance and the closing countdown. A stage opens the
// campaign's stage popup in its guild form.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/ui/base/KroScene.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

namespace eng {
class Armature;
namespace ui {
class PageView;
class Widget;
}  // namespace ui
}  // namespace eng
class UpdateListenerEvent;

class GuildInstanceView : public KroScene {
  public:
    static constexpr const char* kLayout = "guild_zhangjiemap.csb";
    static constexpr const char* kArrowArmatureFile = "ui_mapselect-jiantou.csb";
    static constexpr const char* kFightArmatureFile = "ui_map_fight.csb";
    static constexpr const char* kMarkerImage = "chapter/map_arrow.png";
    static constexpr const char* kUnderAttack = "其他人正在攻击，请稍后再试";
    static constexpr int kChapterTag = 35642;
    // The markers' names on the stage button they stand on.
    static constexpr const char* kArrowName = "chapter_arrow";
    static constexpr const char* kFightName = "chapter_fight";
    static constexpr int kStages = 7;
    static constexpr int kHelpKey = 10;
    static constexpr float kTick = 0.1f;

    static GuildInstanceView* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void reload();
    void reloadChapter(int index);
    void onSelectChapter(int index, bool scroll);
    void onSelectSection(int section);
    void updateLoading(float dt);
    void onButton(eng::ui::Widget* sender);
    void onUpdate(void* target, UpdateListenerEvent& event);

    int selectedChapter() const { return m_selected; }
    const std::vector<tw::Ref<tw::Kro::KroGuildChapter>>& chapters() const { return m_chapters; }
    eng::ui::PageView* pages() const { return m_pages; }
    std::string getDescription() const override { return "GuildInstanceView"; }

  protected:
    GuildInstanceView() = default;
    ~GuildInstanceView() override;
    using KroScene::init;

  private:
    void showDkp();
    eng::ui::Widget* m_root = nullptr;
    eng::ui::PageView* m_pages = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGuildChapter>> m_chapters;
    uint32_t m_attempts = 0;
    uint32_t m_attemptPrice = 0;
    int64_t m_closingMs = 0;
    int64_t m_closingLast = 0;
    int m_selected = 0;
    int m_known = 0;
    int m_nextToBuild = -1;
    bool m_ticking = false;
    std::vector<eng::RefPtr<eng::Node>> m_arrows;
    std::vector<eng::RefPtr<eng::Node>> m_fights;
};
