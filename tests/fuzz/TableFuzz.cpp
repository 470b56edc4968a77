// Each table file kind through the table loader: the input is the file of one kind (the others are
// absent, so the loader skips them), loaded as on entering the game. The word list also filters a
// text, so that its words meet the matcher.
//   input: kind (u8, an index into kTables), the file
#include <cstdio>

#include "Classes/app/services/ShieldedService.h"
#include "Classes/data/GameSourceDatas.h"
#include "tests/fuzz/FuzzFolders.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// Every file the loader reads, as it names them.
const char* const kTables[] = {
    "equip_grade.dat",
    "chapter.dat",
    "equip.dat",
    "equipfrag.dat",
    "item.dat",
    "charfrag.dat",
    "char.dat",
    "enemy.dat",
    "destiny_card_group.dat",
    "role.dat",
    "skill.dat",
    "reward.dat",
    "plevel.dat",
    "star.dat",
    "chance_card.dat",
    "skill_update.dat",
    "trial.dat",
    "rookie.dat",
    "function_open.dat",
    "destiny_card_unlock.dat",
    "pass_condition.dat",
    "chapter_section_pass.dat",
    "vip.dat",
    "help.dat",
    "formation.dat",
    "formation_point.dat",
    "relationship.dat",
    "section_char_info.dat",
    "shield.dat",
};
constexpr int kTableCount = sizeof kTables / sizeof kTables[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kro_fuzz::FuzzInput in(data, size);
    const int kind = in.U8() % kTableCount;
    const std::string file = in.Rest();
    const std::string path = kro_fuzz::Folders().res + "/dat/" + kTables[kind];
    KRO_FUZZ_CHECK(kro_fuzz::WriteFile(path, file));

    ShieldedService::install();
    GameSourceDatas::resetState();
    GameSourceDatas::readVersion();
    GameSourceDatas::loadSourceDatas();
    if (kind == kTableCount - 1) {
        // A text of many "a"s first: the words that stall a backtracking matcher meet it.
        std::string text(64, 'a');
        text += file.substr(0, 512);
        ShieldedService::filter(text.c_str());
        ShieldedService::isContains(text.c_str());
    }
    // The reader never writes the file it reads.
    KRO_FUZZ_CHECK(kro_fuzz::ReadFile(path) == file);
    std::remove(path.c_str());
    return 0;
}
