// The saves read at start-up and on entering the game: the account file with its key file (the
// sealed tokens), the server id, the settings, the line-ups and the game-player data. A damaged
// file gives a clear result and is left as it was.
//   input: kind (u8), for the account file a key length (u8) and the key, then the file
#include <cstdio>
#include <string>

#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/seal/TokenKeyStore.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "tests/fuzz/FuzzFolders.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

enum Kind { kLogin, kServerId, kSetting, kBattleCharacters, kGamePlayer, kKindCount };
const unsigned kPlayerId = 42;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kro_fuzz::FuzzFolders& folders = kro_fuzz::Folders();
    kro_fuzz::FuzzInput in(data, size);
    const int kind = in.U8() % kKindCount;
    const std::string keyPath = folders.keys + "/token.key";
    std::string key;
    if (kind == kLogin) {
        key = in.Bytes(in.U8());
        KRO_FUZZ_CHECK(kro_fuzz::WriteFile(keyPath, key));
    }
    const std::string file = in.Rest();
    std::string name;
    switch (kind) {
        case kLogin:
            name = "login.dat";
            break;
        case kServerId:
            name = "loginServerId.dat";
            break;
        case kSetting:
            name = "settingdata.dat";
            break;
        case kBattleCharacters:
            name = std::to_string(kPlayerId) + "_battleCharactes.dat";
            break;
        default:
            name = std::to_string(kPlayerId) + "_gameplayerdata.dat";
            break;
    }
    const std::string path = folders.data + "/" + name;
    KRO_FUZZ_CHECK(kro_fuzz::WriteFile(path, file));

    {
        eng::AutoreleasePoolScope pool;
        FileTokenKeyStore keyStore(keyPath);
        SaveDatas saves;
        saves.setKeyStore(&keyStore);
        switch (kind) {
            case kLogin:
                saves.readLoginData();
                break;
            case kServerId:
                saves.readServerId();
                break;
            case kSetting:
                saves.readSettingData();
                break;
            case kBattleCharacters: {
                uint32_t lineUps[16][4] = {};
                uint32_t stageLineUps[16][4] = {};
                saves.readBattleCharacters(kPlayerId, lineUps, stageLineUps);
                break;
            }
            default:
                saves.readGamePlayerData(kPlayerId, 10);
                break;
        }
    }
    // Reading never changes what is stored: neither the save nor the key. (A game-player file
    // without its open-view list is rebuilt from the table and written, as the game does.)
    if (kind != kGamePlayer) KRO_FUZZ_CHECK(kro_fuzz::ReadFile(path) == file);
    if (kind == kLogin) KRO_FUZZ_CHECK(kro_fuzz::ReadFile(keyPath) == key);
    std::remove(path.c_str());
    std::remove(keyPath.c_str());
    return 0;
}
