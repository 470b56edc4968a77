// The opening story battle: the battle layer in story mode, played by the script
// "res://dat/open_show.dat". Fighters walk in and out, dialogs and full-screen cut-scenes show,
// the player is taught to play a card and the enemy plays scripted turns; at the end (or when
// skipped) the main city opens. A missing or broken script ends the story at once instead of
// leaving the new player on an empty battle.
#pragma once

#include <string>
#include <vector>

#include "Classes/battle/scene/FightScene.h"
#include "Classes/battle/scene/StoryScript.h"
#include "framework/core/Ref.h"
#include "platform/engine/armature/Armature.h"

class CGView : public FightScene, public IStoryStage {
  public:
    static const char* const kScript;
    static constexpr int kCutSceneTag = 10000;
    static constexpr int kFastTag = 10001;
    static constexpr int kSkipTag = 10002;
    static constexpr int kStoryBackground = 7;
    static constexpr float kFastScale = 3.0f;

    static eng::Scene* createScene();
    // Where the script is read from; empty: kScript.
    static void setScriptUrl(const std::string& url) { s_scriptUrl = url; }

    bool init(FightSceneMode mode) override;
    std::string getDescription() const override { return "CGView"; }

    const StoryScript& script() const { return m_script; }
    bool isEnded() const { return m_ended; }
    int cutScenes() const { return m_cutScenes; }
    eng::Node* cutScene() const { return m_cutScene; }
    // The card of the last scripted enemy turn ("pc"); the turn itself plays the battle's own choice.
    int doAI() const { return m_scriptedCard; }
    // Runs the script's commands until one waits; with advance the battle holds while it runs.
    void nextStory(bool advance) { m_script.next(*this, advance); }
    // A signal of the bus: a dialog closed, an action or the guided slide is over.
    void onCGUpdate() { nextStory(true); }

    // ---- IStoryStage ----
    void doRoleIn(const StoryCommand& c, bool advance) override;
    void doClean(const StoryCommand& c) override;
    bool doDialog(const StoryCommand& c) override;
    void doChangeRoleState(const StoryCommand& c) override;
    bool doShowCG(const StoryCommand& c) override;
    bool resumeCutScene() override;
    bool doCloseCG() override;
    bool doTeach(const StoryCommand& c) override;
    bool doPostCard(const StoryCommand& c) override;
    void doStoryEnd() override;
    void onCommandStart(bool advance) override;
    bool anyWalkingIn() const override;

    // ---- the cut-scene ----
    // Builds the current cut-scene from its file (already loaded): it plays its first movement.
    void onArmResAsynCallBack(float progress);
    void onCGFrameEvent(eng::Bone* bone, const std::string& event, int origin, int current);
    // The cut-scene's end goes on with the script.
    void onCGMovementEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    // The node goes (and its file with it) in a call-back of this view: the cut-scene may be the one
    // calling.
    void removeCGArmature(eng::Node* node);
    void onCleanCGRes(eng::Node* node);
    void onClickFast(eng::Ref* sender, eng::ui::Widget::TouchEventType event);
    void onClickSkip(eng::Ref* sender, eng::ui::Widget::TouchEventType event);

    // The script decides what follows a battle's end.
    void showResult(bool) override {}
    void onStateEntered(int state) override;

  protected:
    CGView() = default;
    ~CGView() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onFighterMovementComplete(CCharacterData* fighter, const std::string& movement) override;
    // The story takes the guide of its lesson.
    void listenToGuide() override;

  private:
    void removeChar(unsigned heroId);
    CCharacterData* fighterAt(int side, int seat) const;
    void actWith(CCharacterData* fighter, int side, int state);
    // The file of a cut-scene shown or on its way out ("" for none).
    std::string cutSceneFileOf(eng::Node* node) const;
    bool cutSceneFileInUse(const std::string& file) const;

    static std::string s_scriptUrl;
    StoryScript m_script;
    bool m_ended = false;
    bool m_endRequested = false;
    bool m_failed = false;
    bool m_started = false;
    int m_cutScenes = 0;
    int m_scriptedCard = 0;
    eng::Node* m_cutScene = nullptr;
    std::string m_cutSceneName;
    std::string m_cutSceneFile;
    // Cut-scenes closed, waiting for their clean-up call-back.
    struct Closing {
        eng::RefPtr<eng::Node> node;
        std::string file;
    };
    std::vector<Closing> m_closing;
    std::vector<tw::Ref<CCharacterData>> m_cast;  // every fighter the script brought in
};
