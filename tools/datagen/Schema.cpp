/*
 * Turns the compact layout strings below into StructDef values and answers lookups by name. The
 * first call of an accessor builds the one Registry: its constructor takes the structs in order,
 * splits each layout into name and type, has parseType settle the shape and parseElem the element
 * type, then matches every table to its row layout. The first error ends the work and stays
 * readable through schemaError(). What the accessors hand out points into that Registry, which is
 * not changed after construction, so callers may keep the pointers.
 */
#include "tools/datagen/Schema.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace datagen {
namespace {

// Layout text: space-separated "name:type"; type is u8|u16|u32|u64|i32|str|<struct>,
// optionally "[N]" for a fixed array, or "list(<count kind>,<type>)" for a counted list.
struct LayoutText {
    const char* name;
    // The order of the fields is their byte order in the file, so moving one here changes both
    // what is written and how a file is read back.
    const char* fields;
};

// Order matters: a struct has to stand above the structs that use it, as battle does before
// section and section before chapter. Where a layout runs over several literals, each piece but
// the last must end in a space. Without it the last field of one piece and the first of the next
// would join into a single token with a bad type.
const LayoutText kStructs[] = {
    // one upgrade step row of "dat/equip_grade.dat"
    {"equip_grade", "gradeId:u32 name:str exp:u32 level:u32 cost:u32"},
    {"equip",
     "id:u32 name:str sellPrice:u32 desc:str u16Value:u16 u32Value:u32 quality:u32 extraValue:u32 "
     "baseAttrs:u32[13] needLevel:u32 growAttrs:u32[13] icon:str expValue:u32 sources:u32[4] spare:u32 "
     "godSkillId:u32"},
    {"equipfrag",
     "id:u32 name:str sellPrice:u32 desc:str u16Value:u16 u32Value:u32 equipId:u32 needCount:u32 "
     "extraValue:u32 expValue:u32 sources:u32[4]"},
    {"item",
     "id:u32 name:str sellPrice:u32 desc:str u16Value:u16 u32Value:u32 quality:u32 subType:u32 expValue:u32 "
     "icon:str"},
    // campaign
    {"battle", "id:u32 name:str a:u32 text2:str text3:str cardCount:u32 enemies:list(u32,u32)"},
    {"section",
     "id:u32 reserved1:u32 needLevel:u32 name:str info:str text3:str text4:str kind:u32 energy:u32 text5:str "
     "reserved2:u32 rewardId:u32 reserved3:u32 cardGroupId:u32 b:u32 c:u32 d:u32 battles:list(u32,battle) "
     "passIds:list(u32,u32)"},
    {"trial",
     "id:u32 index:u32 needLevel:u32 name:str info:str text3:str text4:str kind:u32 energy:u32 text5:str "
     "reserved2:u32 rewardId:u32 reserved3:u32 cardGroupId:u32 b:u32 c:u32 d:u32 battles:list(u32,battle)"},
    {"chapter",
     "id:u32 name:str text2:str a:u32 text3:str reserved:u32 normal:list(u32,section) "
     "elite:list(u32,section) guild:list(u32,section) group1:u32[3] group2:u32[3]"},
    {"reward_entry", "kind:u8 id:u32 count:u32 value:u8 reserved:u16"},
    {"reward", "id:u32 name:str rewards:list(u32,reward_entry)"},
    {"pass_condition", "type:u32 format:str"},
    {"chapter_section_pass", "id:u32 type:u32 param1:u32 param2:u32"},
    {"destiny_card_unlock", "chapter:u32 section:u32 cardId:u32"},
    {"pve_char", "heroId:u32 level:u32 grade:u32 star:u32"},
    {"section_char_info", "sectionId:u32 chars:list(u32,pve_char)"},
    // progression and features
    {"plevel", "level:u32 exp:u64 heroLevelCap:u32 energyGain:u32 energyMax:u32"},
    {"star", "star:u32 growth:u32 fragments:u32 cost:u32"},
    {"skill_update",
     "level:u32 value0:u32 cost0:u32 value1:u32 cost1:u32 value2:u32 cost2:u32 value3:u32 cost3:u32"},
    {"vip", "level:u32 recharge:u32 privileges:u32[10] desc:str"},
    {"function_open", "viewId:u32 openLevel:u32 openVipLevel:u32 lockedMsg:str text2:str"},
    {"rookie", "id:u32 steps:str extra:str"},
    {"help", "id:u32 key:u32 title:str text:str"},
    {"chance_card", "id:u32 type:u32 name:str desc:str value:u32"},
    {"formation", "level:u32 currency:u32 cost:u32 bonus:u32[5] slotCount:u32"},
    {"formation_point", "value:u32 needGrade:u32"},
    // fighters
    {"charfrag",
     "id:u32 name:str sellPrice:u32 u16Value:u16 u32Value:u32 desc:str heroId:u32 pieceCount:u32 "
     "extraValue:u32 values:i32[4]"},
    {"char_grade", "attrs:i32[13] equips:u32[6]"},
    {"char",
     "id:u32 name:str role:u32 attackKind:u32 defValue:u32 desc:str growAttrs:i32[13] startStar:u32 style:u8 "
     "jobClass:u32 skills:u32[4] image:str texts:str[4] defByte:u8 grades:list(u32,char_grade) "
     "relations:u32[4]"},
    {"enemy", "id:u32 heroId:u32 level:u32 star:u32 grade:u32 attrs:i32[13]"},
    {"destiny_card", "cardId:u32 first:u32 last:u32 weight:u32"},
    {"destiny_card_group", "id:u32 dropped:u32 droppedText:str cards:list(u32,destiny_card)"},
    {"role_level", "attrs:i32[13] exp:u32"},
    {"role", "id:u32 levels:list(u32,role_level)"},
    {"skill_effect",
     "type:u32 trigger:u32 chance:i32 rounds:i32 valueKind:u32 value:i32 chanceGrowth:i32 valueGrowth:i32"},
    {"skill",
     "id:u32 name:str kind:u32 targetType:u32 hurtChance:u32 value:u16 links:list(u16,u32) image:str "
     "action:str effectArmature:str hitReaction:str hitEffect:str cardName:str descTemplate:str "
     "targetMarker:u8 text:str effects:list(u32,skill_effect)"},
    {"relationship", "id:u32 kind:u8 param1:u32 param2:u32 param3:u32 skillId:u32"},
    // sensitive words: one row holding the whole "|"-separated list
    {"shield", "words:str"},
};

// Columns are schema name, path under the data root and row layout. The third must be a name from
// kStructs, or the registry stops with an error. Structs that occur only inside others, such as
// battle or reward_entry, need no line here.
const TableDef kTables[] = {
    {"equip_grade", "dat/equip_grade.dat", "equip_grade"},
    {"chapter", "dat/chapter.dat", "chapter"},
    {"equip", "dat/equip.dat", "equip"},
    {"equipfrag", "dat/equipfrag.dat", "equipfrag"},
    {"item", "dat/item.dat", "item"},
    {"charfrag", "dat/charfrag.dat", "charfrag"},
    {"char", "dat/char.dat", "char"},
    {"enemy", "dat/enemy.dat", "enemy"},
    {"destiny_card_group", "dat/destiny_card_group.dat", "destiny_card_group"},
    {"role", "dat/role.dat", "role"},
    {"skill", "dat/skill.dat", "skill"},
    {"reward", "dat/reward.dat", "reward"},
    {"plevel", "dat/plevel.dat", "plevel"},
    {"star", "dat/star.dat", "star"},
    {"chance_card", "dat/chance_card.dat", "chance_card"},
    {"skill_update", "dat/skill_update.dat", "skill_update"},
    {"trial", "dat/trial.dat", "trial"},
    {"rookie", "dat/rookie.dat", "rookie"},
    {"function_open", "dat/function_open.dat", "function_open"},
    {"destiny_card_unlock", "dat/destiny_card_unlock.dat", "destiny_card_unlock"},
    {"pass_condition", "dat/pass_condition.dat", "pass_condition"},
    {"chapter_section_pass", "dat/chapter_section_pass.dat", "chapter_section_pass"},
    {"vip", "dat/vip.dat", "vip"},
    {"help", "dat/help.dat", "help"},
    {"formation", "dat/formation.dat", "formation"},
    {"formation_point", "dat/formation_point.dat", "formation_point"},
    {"relationship", "dat/relationship.dat", "relationship"},
    {"section_char_info", "dat/section_char_info.dat", "section_char_info"},
    {"shield", "dat/shield.dat", "shield"},
};

// Leaves k untouched when the name is not a scalar, so parseElem can go on and try the same text
// as a struct name.
bool scalarKind(const std::string& s, Kind& k) {
    static const std::map<std::string, Kind> m = {{"u8", Kind::U8},   {"u16", Kind::U16}, {"u32", Kind::U32},
                                                  {"u64", Kind::U64}, {"i32", Kind::I32}, {"str", Kind::Str}};
    auto it = m.find(s);
    if (it == m.end()) return false;
    k = it->second;
    return true;
}

struct Registry {
    // Entries of a std::map do not move when others are added, which keeps the pointers given out
    // by findStruct valid.
    std::map<std::string, StructDef> structs;
    // Holds only tables whose row layout is known, so the row of a table found here can be looked
    // up without a null check.
    std::vector<TableDef> tables;
    std::string error;

    // Accepts three shapes: a counted list, a fixed array or a single value. The list branch
    // returns before the array branch is reached, so a field never has both `list` and `fixed`
    // set. Shapes do not nest directly: in "list(u32,u32[3])" the part after the comma is neither
    // a scalar nor a struct name and is refused, so such data needs a struct in between.
    bool parseType(const std::string& t, Field& f) {
        if (t.compare(0, 5, "list(") == 0 && t.back() == ')') {
            // Drops the 5 characters of "list(" and the closing bracket. "list(u32,battle)" has 16
            // characters, so 10 remain: "u32,battle".
            std::string inner = t.substr(5, t.size() - 6);
            size_t comma = inner.find(',');
            if (comma == std::string::npos) return false;
            // The count has to be an unsigned integer of known width, which rules out a string, a
            // signed kind and a struct name.
            if (!scalarKind(inner.substr(0, comma), f.countKind) || f.countKind == Kind::Str ||
                f.countKind == Kind::I32)
                return false;
            f.list = true;
            return parseElem(inner.substr(comma + 1), f);
        }
        size_t br = t.find('[');
        if (br != std::string::npos) {
            if (t.back() != ']') return false;
            // atoi stops at the bracket, so "13]" gives 13. Text without a leading number gives 0
            // and is refused with zero and negative sizes, since `fixed` being 0 means that the
            // field is no array.
            f.fixed = std::atoi(t.substr(br + 1).c_str());
            if (f.fixed <= 0) return false;
            return parseElem(t.substr(0, br), f);
        }
        return parseElem(t, f);
    }

    bool parseElem(const std::string& t, Field& f) {
        // Scalar names win, so a struct named like one of them could not be used as a field type.
        if (scalarKind(t, f.kind)) return true;
        if (structs.count(t) == 0) return false;  // structs are declared before their users
        // Only the name is stored. The writer and the dumper look the struct up again for each
        // element, and that lookup succeeds because the struct was already registered here.
        f.kind = Kind::Struct;
        f.structName = t;
        return true;
    }

    // Stops at the first error. Structs parsed before it stay registered, but the tables are then
    // not filled in, because that step comes after all structs.
    Registry() {
        for (const LayoutText& lt : kStructs) {
            StructDef def;
            def.name = lt.name;
            std::istringstream in(lt.fields);
            std::string tok;
            while (in >> tok) {
                size_t colon = tok.find(':');
                Field f;
                // A token without a colon, or with nothing before it, has no field name to match
                // against the JSON.
                if (colon == std::string::npos || colon == 0) {
                    error = "bad field '" + tok + "' in " + def.name;
                    return;
                }
                f.name = tok.substr(0, colon);
                if (!parseType(tok.substr(colon + 1), f)) {
                    error = "bad type in '" + tok + "' of " + def.name;
                    return;
                }
                def.fields.push_back(f);
            }
            // Registered only after all its fields parsed. A struct therefore cannot contain
            // itself, and the recursion over layouts in the writer and the dumper always ends. A
            // second struct of the same name would replace the first.
            structs[def.name] = def;
        }
        for (const TableDef& t : kTables) {
            if (structs.count(t.row) == 0) {
                error = "table " + t.name + " has no layout";
                return;
            }
            tables.push_back(t);
        }
    }
};

const Registry& registry() {
    // Built on the first call and kept until the program ends. kTables holds std::string members
    // that are set up at program start, so the first call must not come from another file's static
    // initialisers, which may run earlier.
    static const Registry r;
    return r;
}

}  // namespace

const std::vector<TableDef>& tables() { return registry().tables; }

// Matches the exact schema name, not the file path, and gives null for an unknown name.
const TableDef* findTable(const std::string& name) {
    for (const TableDef& t : registry().tables)
        if (t.name == name) return &t;
    return nullptr;
}

const StructDef* findStruct(const std::string& name) {
    auto& s = registry().structs;
    auto it = s.find(name);
    return it == s.end() ? nullptr : &it->second;
}

const std::string& schemaError() { return registry().error; }

// U32 and I32 are equally wide; they differ in the range the writer accepts and in the sign the
// dumper shows. A string gets 0 because its size depends on its text.
int kindWidth(Kind k) {
    switch (k) {
        case Kind::U8:
            return 1;
        case Kind::U16:
            return 2;
        case Kind::U32:
            return 4;
        case Kind::I32:
            return 4;
        case Kind::U64:
            return 8;
        default:
            return 0;
    }
}

}  // namespace datagen
