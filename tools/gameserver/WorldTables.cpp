/*
 * Checks that the items a world hands out exist in the game's tables. For each table the ids of
 * its rows are read into a set, then the player's items and the gift codes' rewards of that
 * table's kind are looked up in it. The first failure, an unreadable table or an unknown id, ends
 * the check with its text in the error.
 */
#include "tools/gameserver/WorldTables.h"

#include <rapidjson/document.h>

#include <fstream>
#include <set>
#include <sstream>

namespace gs {

namespace {

struct KindTable {
    WorldItemKind kind;
    const char* what;
    const char* file;
};

// An item kind that is not listed here is never looked up and so passes.
const KindTable kKindTables[] = {
    {kWorldItemKindItem, "item", "item.json"},
    {kWorldItemKindEquipment, "equipment", "equip.json"},
    {kWorldItemKindHeroFragment, "hero fragment", "charfrag.json"},
    {kWorldItemKindEquipmentFragment, "equipment fragment", "equipfrag.json"},
};

// The ids of a table's rows ({"rows": [{"id": N, ...}, ...]}).
bool RowIds(const std::string& path, std::set<uint32_t>* ids, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open the table " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str(), text.str().size());
    // FindMember may only be called on an object, so other documents get an empty iterator; the
    // tests below run in an order that rejects them before it is compared.
    auto rows = d.IsObject() ? d.FindMember("rows") : rapidjson::Value::MemberIterator();
    if (d.HasParseError() || !d.IsObject() || rows == d.MemberEnd() || !rows->value.IsArray()) {
        *error = "the table " + path + " has no rows";
        return false;
    }
    for (const rapidjson::Value& row : rows->value.GetArray()) {
        auto id = row.IsObject() ? row.FindMember("id") : row.MemberEnd();
        if (row.IsObject() && id != row.MemberEnd() && id->value.IsUint()) ids->insert(id->value.GetUint());
    }
    return true;
}

}  // namespace

// All four tables must be readable, even if the world has no item of their kind. On success the
// error is left untouched.
bool CheckWorldItems(const World& world, const std::string& tablesDir, std::string* error) {
    for (const KindTable& t : kKindTables) {
        std::set<uint32_t> ids;
        if (!RowIds(tablesDir + "/" + t.file, &ids, error)) return false;
        auto check = [&](const WorldItem& item, const std::string& where) {
            // Items of another kind pass this round and wait for their own: kind 2 is looked up
            // only in charfrag.json.
            if (item.kind != t.kind || ids.count(item.id)) return true;
            *error = where + ": " + t.what + " " + std::to_string(item.id) + " (kind " +
                     std::to_string(item.kind) + ") is no row of " + t.file;
            return false;
        };
        for (const WorldItem& item : world.items)
            if (!check(item, "the player's items")) return false;
        for (const WorldGiftCode& gift : world.giftCodes)
            for (const WorldItem& item : gift.rewards)
                if (!check(item, "the gift code " + gift.code)) return false;
    }
    return true;
}

}  // namespace gs
