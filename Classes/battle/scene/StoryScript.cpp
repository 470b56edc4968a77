/*
 * Turns the opening story's JSON into a list of commands and plays them in order against a stage.
 * parse fills the list and puts the cursor at its start; next then hands commands to run until one
 * has to wait. A wait ends when update sees the timer run out or the walk-in finish, or when the
 * stage calls onSignal, and both ways lead back to next. A command the stage reports it cannot
 * carry out does not wait, so the story does not hang on it.
 */
#include "Classes/battle/scene/StoryScript.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Classes/data/Tools.h"
#include "framework/core/Log.h"
#include "framework/io/FileStream.h"

namespace {

// v must be a JSON object, since FindMember needs one. A number above the int range that still
// fits 32 bits wraps to a negative int, and the cast to unsigned in parse restores it: hero id
// 3000000000 travels as -1294967296 and comes out whole. Fractions and strings give the fallback.
int intOf(const rapidjson::Value& v, const char* key, int fallback = 0) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) return fallback;
    if (it->value.IsInt()) return it->value.GetInt();
    if (it->value.IsUint()) return static_cast<int>(it->value.GetUint());
    return fallback;
}

std::string stringOf(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsString()) return std::string();
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The pointer leads into the parsed document and is good only while that document lives.
const rapidjson::Value* listOf(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

struct KindName {
    const char* act;
    StoryCommand::Kind kind;
};
const KindName kKinds[] = {{"rin", StoryCommand::RoleIn},        {"cls", StoryCommand::Clean},
                           {"dd", StoryCommand::Dialog},         {"cot", StoryCommand::Continue},
                           {"rs", StoryCommand::RoleState},      {"img", StoryCommand::ShowCutScene},
                           {"iot", StoryCommand::CloseCutScene}, {"tec", StoryCommand::Teach},
                           {"pc", StoryCommand::PostCard},       {"end", StoryCommand::End}};

// Deep command loops (a script of many commands that all follow at once) run as a loop, not a
// recursion; this only bounds a stage that signals from inside a command.
constexpr int kMaxDepth = 64;

}  // namespace

bool StoryScript::readFile(const std::string& url, std::string* text, std::string* error) {
    tw::FileStream in;
    if (!in.Open(url.c_str(), tw::FileModeRead)) {
        if (error) *error = "no script " + url;
        return false;
    }
    *text = Tools::ReadString(&in);
    in.Close();
    if (text->empty()) {
        if (error) *error = "the script " + url + " is empty or cut short";
        return false;
    }
    return true;
}

bool StoryScript::parse(const std::string& text, std::string* error) {
    // The old script goes first, so a failed parse leaves an empty one, which isOver reports as
    // finished.
    m_commands.clear();
    m_cursor = 0;
    m_wait = WaitNone;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error) *error = doc.HasParseError() ? "the script is not JSON" : "the script is not an object";
        return false;
    }
    const rapidjson::Value* list = listOf(doc, "cnt");
    if (!list) return true;
    for (const rapidjson::Value& v : list->GetArray()) {
        StoryCommand c;
        // An entry that is no object is still stored, as an Unknown command, so that the positions
        // in the log match the script's array.
        if (v.IsObject()) {
            c.act = stringOf(v, "act");
            // The kind has to be settled before "rlist" is read, since it decides whether the
            // objects in there are role states or fighters. A code that is not in the table stays
            // Unknown.
            for (const KindName& k : kKinds)
                if (c.act == k.act) c.kind = k.kind;
            rapidjson::StringBuffer buf;
            rapidjson::Writer<rapidjson::StringBuffer> w(buf);
            v.Accept(w);
            c.text.assign(buf.GetString(), buf.GetSize());
            c.ani = intOf(v, "ani");
            c.milliseconds = intOf(v, "dt");
            c.cutScene = stringOf(v, "fn");
            c.tidx = intOf(v, "tidx", -1);
            c.pos = intOf(v, "pos");
            c.card = intOf(v, "card");
            c.team = intOf(v, "team");
            if (const rapidjson::Value* r = listOf(v, "rlist")) {
                for (const rapidjson::Value& e : r->GetArray()) {
                    if (e.IsUint()) {
                        c.heroIds.push_back(e.GetUint());
                    } else if (e.IsObject() && c.kind == StoryCommand::RoleState) {
                        c.states.push_back({intOf(e, "team"), intOf(e, "pos"), stringOf(e, "sn")});
                    } else if (e.IsObject()) {
                        StoryFighter f;
                        f.heroId = static_cast<unsigned>(intOf(e, "id"));
                        f.level = intOf(e, "lv", 1);
                        f.grade = intOf(e, "grade");
                        f.team = intOf(e, "team");
                        f.pos = intOf(e, "pos");
                        f.movement = stringOf(e, "an");
                        c.fighters.push_back(f);
                    }
                }
            }
        }
        m_commands.push_back(std::move(c));
    }
    return true;
}

void StoryScript::skip(const StoryCommand& c, const char* why) {
    // next has already moved the cursor past this command, hence the minus one.
    tw::Log("StoryScript: command %lu (\"%s\") %s; the story goes on",
            static_cast<unsigned long>(m_cursor - 1), c.act.c_str(), why);
    m_skipped.push_back(c.act);
}

void StoryScript::next(IStoryStage& stage, bool advance) {
    if (m_depth >= kMaxDepth) return;
    ++m_depth;
    for (;;) {
        stage.onCommandStart(advance);
        m_wait = WaitNone;
        if (m_cursor >= m_commands.size()) break;
        // The cursor moves before the command runs, so a stage that signals from inside it gets
        // the following command and not the same one again.
        const StoryCommand& c = m_commands[m_cursor++];
        if (!run(stage, c, advance)) break;
        // Without advance a clean ends the run although it reports that the next command may
        // follow; with advance the loop carries on.
        if (c.kind == StoryCommand::Clean && !advance) break;
    }
    --m_depth;
}

bool StoryScript::run(IStoryStage& stage, const StoryCommand& c, bool advance) {
    switch (c.kind) {
        case StoryCommand::RoleIn:
            stage.doRoleIn(c, advance);
            if (!advance) return false;
            m_wait = WaitWalkIn;
            // Any ani other than 0 stops here until the walk-in is over. With 0 the loop goes on
            // at once, and next resets the wait just set.
            return c.ani == 0;
        case StoryCommand::Clean:
            stage.doClean(c);
            return true;
        case StoryCommand::Dialog:
            if (stage.doDialog(c)) return false;
            skip(c, "has no dialog to show");
            return true;
        case StoryCommand::Continue:
            if (stage.resumeCutScene()) return false;
            skip(c, "has no cut-scene to resume");
            return true;
        case StoryCommand::RoleState:
            stage.doChangeRoleState(c);
            m_wait = WaitTimer;
            // The script gives milliseconds and update counts down in seconds: 1500 becomes 1.5.
            // With 0 the story goes on at the next update.
            m_timer = static_cast<float>(c.milliseconds) / 1000.0f;
            return false;
        case StoryCommand::ShowCutScene:
            if (c.cutScene.empty() || !stage.doShowCG(c)) return true;
            return false;
        case StoryCommand::CloseCutScene:
            if (stage.doCloseCG()) return true;
            skip(c, "has no cut-scene to close");
            return true;
        case StoryCommand::Teach:
            if (stage.doTeach(c)) return false;
            skip(c, "has no fighter to teach");
            return true;
        case StoryCommand::PostCard:
            if (stage.doPostCard(c)) return false;
            skip(c, "has no fighter to play");
            return true;
        case StoryCommand::End:
            stage.doStoryEnd();
            return false;
        case StoryCommand::Unknown:
            break;
    }
    skip(c, "is of no known kind");
    return true;
}

// Under WaitNone a frame does nothing: after a dialog, a cut-scene or the story's end only a
// signal from the stage takes the next command.
void StoryScript::update(IStoryStage& stage, float dt) {
    if (m_wait == WaitTimer) {
        m_timer -= dt;
        if (m_timer <= 0) next(stage, true);
    } else if (m_wait == WaitWalkIn) {
        if (!stage.anyWalkingIn()) next(stage, true);
    }
}
