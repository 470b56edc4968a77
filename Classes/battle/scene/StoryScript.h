// The opening story battle's script and its cursor, without any drawing: the commands of
// "res://dat/open_show.dat" (a JSON object whose array "cnt" lists them), read into plain records,
// and the loop that runs them until one waits. What each command shows is the stage's (the story
// view); the runner only decides what comes next. A command whose wait could never end (an unknown
// kind, a dialog or cut-scene that is not there) is logged and passed over.
#pragma once

#include <string>
#include <vector>

struct StoryFighter {
    unsigned heroId = 0;
    int level = 1;
    int grade = 0;
    int team = 0;
    int pos = 0;
    std::string movement;  // "an"; empty: the walk-in
};

struct StoryRoleState {
    int team = 0;
    int pos = 0;
    std::string movement;  // "sn"
};

struct StoryCommand {
    enum Kind {
        RoleIn,
        Clean,
        Dialog,
        Continue,
        RoleState,
        ShowCutScene,
        CloseCutScene,
        Teach,
        PostCard,
        End,
        Unknown
    };
    Kind kind = Unknown;
    std::string act;
    std::string text;  // the command as JSON text: a dialog's lines ("dd")
    int ani = 0;
    std::vector<StoryFighter> fighters;
    std::vector<unsigned> heroIds;  // "cls"
    int milliseconds = 0;           // "dt"
    std::vector<StoryRoleState> states;
    std::string cutScene;  // "fn"
    int tidx = -1, pos = 0, card = 0, team = 0;
};

// What the commands do on screen.
class IStoryStage {
  public:
    virtual ~IStoryStage() {}
    virtual void doRoleIn(const StoryCommand& c, bool advance) = 0;
    virtual void doClean(const StoryCommand& c) = 0;
    // False when there is no dialog to show (the story goes on).
    virtual bool doDialog(const StoryCommand& c) = 0;
    virtual void doChangeRoleState(const StoryCommand& c) = 0;
    // False when the cut-scene file does not exist.
    virtual bool doShowCG(const StoryCommand& c) = 0;
    // False when no cut-scene is there to resume or close.
    virtual bool resumeCutScene() = 0;
    virtual bool doCloseCG() = 0;
    // False when no fighter can take the turn (the story goes on).
    virtual bool doTeach(const StoryCommand& c) = 0;
    virtual bool doPostCard(const StoryCommand& c) = 0;
    virtual void doStoryEnd() = 0;
    // Every command start puts the speed back to normal; the script holds the battle meanwhile.
    virtual void onCommandStart(bool advance) = 0;
    // A fighter is still walking in.
    virtual bool anyWalkingIn() const = 0;
};

class StoryScript {
  public:
    // The script file: a little-endian 16-bit length and that many bytes of JSON.
    static bool readFile(const std::string& url, std::string* text, std::string* error);
    // False (with the reason) for broken JSON or no object; a missing "cnt" is an empty script.
    bool parse(const std::string& text, std::string* error);

    enum Wait { WaitNone = 0, WaitWalkIn = 1, WaitTimer = 2 };
    // Runs commands until one waits (or the script is over).
    void next(IStoryStage& stage, bool advance);
    // The waits of a frame: the timer or the walk-in; once over, the story goes on.
    void update(IStoryStage& stage, float dt);
    // The next command is taken after each of the stage's signals (a dialog closed, an action over,
    // a cut-scene's stop or end).
    void onSignal(IStoryStage& stage) { next(stage, true); }

    const std::vector<StoryCommand>& commands() const { return m_commands; }
    size_t cursor() const { return m_cursor; }
    bool isOver() const { return m_cursor >= m_commands.size(); }
    Wait wait() const { return m_wait; }
    float waitSeconds() const { return m_timer; }
    const std::vector<std::string>& skipped() const { return m_skipped; }

  private:
    // True when the next command follows at once.
    bool run(IStoryStage& stage, const StoryCommand& c, bool advance);
    void skip(const StoryCommand& c, const char* why);

    std::vector<StoryCommand> m_commands;
    size_t m_cursor = 0;
    Wait m_wait = WaitNone;
    float m_timer = 0;
    int m_depth = 0;
    std::vector<std::string> m_skipped;
};
