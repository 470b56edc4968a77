/*
 * Reads the tour and the trials of a world description into the structures the tour handlers work
 * on. The two parts are independent: either may be missing. Fields of the wrong type become 0 or
 * empty, and list elements of the wrong type are dropped.
 */
#include "tools/gameserver/WorldTour.h"

namespace gs {

namespace {

uint32_t Num(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint() ? it->value.GetUint() : 0;
}
std::string Text(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}
// Hands on every element whatever its type, because some lists hold numbers and others objects;
// each callback has to test the type before it reads.
template <class F>
void ForEach(const rapidjson::Value& o, const char* key, F f) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& v : it->value.GetArray()) f(v);
}
std::vector<WorldReward> RewardsOf(const rapidjson::Value& o, const char* key) {
    std::vector<WorldReward> out;
    ForEach(o, key, [&](const rapidjson::Value& r) {
        if (r.IsObject()) out.push_back({Num(r, "kind"), Num(r, "id"), Num(r, "count")});
    });
    return out;
}

}  // namespace

// Both outputs are cleared first, so nothing of an earlier world remains when a part is missing.
void LoadTour(const rapidjson::Value& world, WorldTour* tour, std::vector<WorldTrial>* trials) {
    *tour = WorldTour();
    trials->clear();
    auto t = world.FindMember("tour");
    if (t != world.MemberEnd() && t->value.IsObject()) {
        const rapidjson::Value& o = t->value;
        ForEach(o, "stages", [&](const rapidjson::Value& v) {
            // The stage count is sent as one byte, so stages after the 255th are dropped.
            if (v.IsUint() && tour->stages.size() < 0xFF) tour->stages.push_back(v.GetUint());
        });
        // Taken as it stands, without a comparison with the number of stages; IsCurrent tests the
        // bounds before it uses it.
        tour->current = Num(o, "current");
        tour->resets = Num(o, "resets");
        tour->drawValue = Num(o, "drawValue");
        ForEach(o, "tourHeroes", [&](const rapidjson::Value& h) {
            // The order matters: the handlers find the id at 0, the hit points at 1 and the
            // maximum at 2.
            if (h.IsObject()) tour->heroes.push_back({Num(h, "id"), Num(h, "hp"), Num(h, "maxHp")});
        });
        ForEach(o, "cards", [&](const rapidjson::Value& v) {
            if (v.IsUint()) tour->cards.push_back(v.GetUint());
        });
        tour->box = RewardsOf(o, "box");
        auto e = o.FindMember("enemy");
        // Without an enemy object the opponent keeps its default values and an empty team.
        if (e != o.MemberEnd() && e->value.IsObject()) {
            const rapidjson::Value& p = e->value;
            tour->enemyId = Num(p, "id");
            tour->enemyHead = Num(p, "head");
            tour->enemyLevel = Num(p, "level");
            tour->enemyScore = Num(p, "score");
            tour->enemyName = Text(p, "name");
            tour->enemyGuild = Text(p, "guild");
            ForEach(p, "team", [&](const rapidjson::Value& f) {
                if (f.IsObject())
                    tour->enemyTeam.push_back({Num(f, "id"), Num(f, "level"), Num(f, "grade"), Num(f, "star"),
                                               Num(f, "hp"), Num(f, "maxHp")});
            });
        }
    }
    // The trials are looked up in the world itself, beside the tour, so a world without a tour can
    // still have them.
    ForEach(world, "trials", [&](const rapidjson::Value& v) {
        if (!v.IsObject()) return;
        WorldTrial trial;
        trial.id = Num(v, "id");
        trial.type = Num(v, "type");
        trial.open = Num(v, "open");
        trial.attempts = Num(v, "attempts");
        trial.second = Num(v, "second");
        trial.title = Text(v, "title");
        trial.text = Text(v, "text");
        trial.rewards = RewardsOf(v, "rewards");
        // Counts the places filled, not the elements seen: the list 5, "x", 7 fills the first two
        // places with 5 and 7. Numbers beyond the last place are ignored, and places left over
        // keep their initial value.
        size_t i = 0;
        ForEach(v, "stages", [&](const rapidjson::Value& s) {
            if (s.IsUint() && i < trial.stages.size()) trial.stages[i++] = s.GetUint();
        });
        trials->push_back(trial);
    });
}

}  // namespace gs
