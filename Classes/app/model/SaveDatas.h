// The client's saves under "vfs://data/": accounts, the last server, the settings, the line-ups
// and the features whose unlock was shown. Each file is written whole through a temporary file
// (the old one stays when a write fails); a missing, short or foreign file falls back to the
// values in memory. Engine thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/app/model/AccountData.h"
#include "Classes/app/model/GamePlayerData.h"
#include "Classes/app/model/SettingData.h"
#include "Classes/app/seal/TokenKeyStore.h"
#include "platform/engine/base/Vector.h"

class SaveDatas {
  public:
    static const char* const kLoginFile;     // "vfs://data/login.dat"
    static const char* const kServerIdFile;  // "vfs://data/loginServerId.dat"
    static const char* const kSettingFile;   // "vfs://data/settingdata.dat"
    static const uint32_t kNoServer = 65535;

    // What the line-up and game-player saves need of the player data model.
    struct PlayerView {
        unsigned playerId = 0;
        unsigned level = 0;
        uint32_t (*lineUps)[4] = nullptr;       // 16 rows
        uint32_t (*stageLineUps)[4] = nullptr;  // 16 rows
    };
    // Answers false when there is no player data model.
    using PlayerSource = bool (*)(PlayerView* out);

    SaveDatas();
    ~SaveDatas();
    SaveDatas(const SaveDatas&) = delete;
    SaveDatas& operator=(const SaveDatas&) = delete;
    static SaveDatas* getInstance();

    // The key store that seals the account tokens (not owned; null: accounts cannot be written
    // and sealed ones are not read).
    void setKeyStore(TokenKeyStore* store) { m_keyStore = store; }
    static void setPlayerSource(PlayerSource source);

    // Accounts. The reader empties the list first; a record cut short ends the list there; an
    // account whose token cannot be unsealed is dropped.
    void readLoginData();
    bool writeLoginData();
    void addAccount(const std::string& account, const unsigned char* token, uint16_t bindState);
    void removeAccount(const std::string& account);
    // A bound account takes the place of the first (newest) saved one, or becomes the only one.
    // Does not write.
    void replaceFirstAccount(const std::string& account, const unsigned char* token, uint16_t bindState);

    void readSettingData();
    bool writeSettingData();

    // False when the file is missing or short (the id is then 65535).
    bool readServerId();
    bool writeServerId();

    // Line-ups of the current player (nothing without a player data model), or of the given one.
    bool readBattleCharacters();
    bool writeBattleCharacters();
    bool readBattleCharacters(unsigned playerId, uint32_t (*lineUps)[4], uint32_t (*stageLineUps)[4]);
    bool writeBattleCharacters(unsigned playerId, const uint32_t (*lineUps)[4],
                               const uint32_t (*stageLineUps)[4]);

    // The game-player file: read once per entering; without a usable file the list is rebuilt
    // from the function-open table for the player's level and written.
    void readGamePlayerData();
    void readGamePlayerData(unsigned playerId, unsigned level);
    // Writes for the player the record was last read for.
    bool writeGamePlayerData();
    // The player's name changed: sets the name-changed flag once and writes the game-player file.
    // False when the flag was already set (nothing written).
    bool markNameChanged();

    static std::string battleCharactersFile(unsigned playerId);  // "vfs://data/%d_battleCharactes.dat"
    static std::string gamePlayerFile(unsigned playerId);        // "vfs://data/%d_gameplayerdata.dat"

    eng::Vector<AccountData*> m_accounts;  // newest first
    SettingData* m_settingData = nullptr;
    uint16_t m_bindState = 1;
    GamePlayerData* m_gamePlayerData = nullptr;
    uint32_t m_lastServerId = kNoServer;

  private:
    TokenKeyStore* m_keyStore = nullptr;
    unsigned m_gamePlayerId = 0;
    bool m_gamePlayerBound = false;
};
