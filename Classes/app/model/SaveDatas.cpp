/*
 * Reads and writes the client's save files: accounts, settings, last server and, for each player,
 * line-ups and unlock flags. Each body starts with two 32-bit words, is built whole in SaveWriter
 * and replaces the old file in one step. Readers parse into locals and take the values over only
 * when nothing was cut short, except for the account list, which keeps its complete records. The
 * calls without a player id get it from the function given to setPlayerSource and do nothing
 * without a player. readGamePlayerData has to run before writeGamePlayerData, because it decides
 * whose file is written.
 */
#include "Classes/app/model/SaveDatas.h"

#include <openssl/crypto.h>

#include <cstring>

#include "Classes/app/seal/TokenSeal.h"
#include "Classes/data/TableReader.h"
#include "Classes/data/Tools.h"
#include "Classes/data/ViewOpenData.h"
#include "framework/core/Log.h"
#include "framework/io/AtomicFileStream.h"
#include "framework/io/FileStream.h"
#include "framework/io/IFile.h"

namespace {

SaveDatas* s_instance = nullptr;
SaveDatas::PlayerSource s_playerSource = nullptr;

// Saves are small; anything larger is not one of ours.
const int kMaxSaveBytes = 1 << 20;

// The first word of the login file says how its tokens are stored. Both forms are read, but
// writeLoginData produces only the sealed one, so a clear file turns into a sealed one at the next
// write.
enum TokenForm : uint32_t { kTokensClear = 0, kTokensSealed = 1 };

// The whole file, or false when it does not open or cannot be read whole.
bool readWhole(const std::string& url, std::string& out) {
    // On failure out may already hold part of the file, so callers must look at the result before
    // they use it.
    out.clear();
    tw::FileStream stream;
    if (!stream.Open(url.c_str(), tw::FileModeRead)) return false;
    char buf[4096];
    while (true) {
        int n = stream.Read(buf, sizeof buf, 0);
        if (n < 0 || stream.HasError()) return false;
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // Checked after each block, so an oversized file stops the loop at most 4096 bytes past
        // the limit of 1048576 instead of being loaded whole.
        if (out.size() > static_cast<size_t>(kMaxSaveBytes)) return false;
    }
    stream.Close();
    return true;
}

// A file body, built in memory and handed to the atomic replace in one piece.
class SaveWriter {
  public:
    ~SaveWriter() {
        // Wipes the finished body, which for the login file holds account names and sealed tokens.
        // The test is needed because an empty string has no first byte to take the address of.
        if (!m_bytes.empty()) OPENSSL_cleanse(&m_bytes[0], m_bytes.size());
    }
    void u8(unsigned v) { m_bytes += static_cast<char>(v & 0xff); }
    // Least significant byte first, whatever the processor: 0x01020304 is stored as 04 03 02 01.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(v >> (8 * i));
    }
    void bytes(const unsigned char* p, size_t n) { m_bytes.append(reinterpret_cast<const char*>(p), n); }
    bool str(const std::string& s) {
        // The length is stored in two bytes, low byte first, so 65535 is the longest string; 300
        // bytes are announced as 2C 01. A longer string is refused before anything is appended.
        if (s.size() > 0xffff) return false;
        u8(static_cast<unsigned>(s.size())), u8(static_cast<unsigned>(s.size() >> 8));
        m_bytes += s;
        return true;
    }
    bool commit(const std::string& url) {
        int rc = tw::ReplaceFileAtomically(url.c_str(), m_bytes.data(), static_cast<int>(m_bytes.size()),
                                           tw::AtomicFileStream::kModePrivate);
        if (rc != 0) tw::Log("SaveDatas: %s was not written (%d); the old file stays", url.c_str(), rc);
        return rc == 0;
    }

  private:
    std::string m_bytes;
};

// Both words are read in every case, so the reader stands at the ninth byte afterwards. The first
// word is only handed out, not judged; the second must be 0 when checkSecond asks for it.
bool readHeader(TableReader& r, bool checkSecond, uint32_t* first) {
    uint32_t a = r.u32();
    uint32_t b = r.u32();
    if (first) *first = a;
    return r.ok() && (!checkSecond || b == 0);
}

}  // namespace

const char* const SaveDatas::kLoginFile = "vfs://data/login.dat";
const char* const SaveDatas::kServerIdFile = "vfs://data/loginServerId.dat";
const char* const SaveDatas::kSettingFile = "vfs://data/settingdata.dat";

SaveDatas::SaveDatas() {
    // create returns an autoreleased object. The retain keeps it beyond the current pool, and the
    // destructor gives that reference back.
    m_settingData = SettingData::create();
    m_settingData->retain();
    m_gamePlayerData = GamePlayerData::create();
    m_gamePlayerData->retain();
    s_instance = this;
}

SaveDatas::~SaveDatas() {
    if (s_instance == this) s_instance = nullptr;
    m_accounts.clear();
    eng::safeReleaseNull(m_settingData);
    eng::safeReleaseNull(m_gamePlayerData);
}

SaveDatas* SaveDatas::getInstance() { return s_instance; }

void SaveDatas::setPlayerSource(PlayerSource source) { s_playerSource = source; }

// Reading and writing both take the name from here. Its spelling is the name on disk, so changing
// it would leave existing saves unread.
std::string SaveDatas::battleCharactersFile(unsigned playerId) {
    return Tools::getFormatString("vfs://data/%d_battleCharactes.dat", static_cast<int>(playerId));
}

std::string SaveDatas::gamePlayerFile(unsigned playerId) {
    return Tools::getFormatString("vfs://data/%d_gameplayerdata.dat", static_cast<int>(playerId));
}

// ---- accounts

void SaveDatas::readLoginData() {
    // The list is emptied first, so a missing or unreadable file leaves no accounts and not those
    // of an earlier read.
    m_accounts.clear();
    std::string file;
    if (!readWhole(kLoginFile, file)) return;
    TableReader r(file.data(), file.size());
    uint32_t form = 0;
    if (!readHeader(r, true, &form)) return;
    if (form != kTokensClear && form != kTokensSealed) return;  // a form this client cannot read
    TokenSeal seal;
    // A failed open does not end the read. Each sealed record is still parsed, so the reader keeps
    // its place, and is then counted as dropped.
    bool canUnseal = form == kTokensClear || seal.open(m_keyStore, false);
    // No memory is reserved by the count; the loop ends at the first record that is cut short.
    uint32_t n = r.u32();
    size_t dropped = 0;
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        uint16_t bind = r.u8();
        std::string name = r.str();
        unsigned char stored[16];
        for (int k = 0; k < 16; ++k) stored[k] = r.u8();
        if (!r.ok()) break;  // a record cut short: the complete ones stay
        unsigned char token[16];
        // Clear tokens are copied, with the comma expression supplying the true. Sealed ones need
        // the account name as well, since writeLoginData passes the same name to seal.
        bool ok = form == kTokensClear ? (std::memcpy(token, stored, 16), true)
                                       : canUnseal && seal.unseal(name, stored, token);
        if (ok) {
            AccountData* a = AccountData::create();
            a->setAccount(name, token, std::string());
            a->setBindState(bind);
            m_accounts.pushBack(a);
        } else {
            ++dropped;
        }
        // The account has been given the token by now, so the stack copy is wiped in every round,
        // whether or not the record was accepted.
        OPENSSL_cleanse(token, sizeof token);
    }
    OPENSSL_cleanse(&file[0], file.size());  // a clear-token file held tokens in the clear
    if (dropped)
        tw::Log("SaveDatas: %d saved account(s) dropped: the token key is not available", (int)dropped);
}

bool SaveDatas::writeLoginData() {
    TokenSeal seal;
    // An empty list seals nothing: it is written even without a key.
    if (!m_accounts.empty() && !seal.open(m_keyStore, true)) {
        tw::Log("SaveDatas: accounts not written: no key to seal them");
        return false;
    }
    SaveWriter w;
    w.u32(kTokensSealed);
    w.u32(0);
    w.u32(static_cast<uint32_t>(m_accounts.size()));
    for (AccountData* a : m_accounts) {
        unsigned char sealed[16];
        // Leaving here, or at a name that is too long, happens before commit, so the file on disk
        // keeps its earlier content. One failing account stops the whole write.
        if (!seal.seal(a->m_account, a->m_token, sealed)) return false;
        // The bind state takes a single byte on disk, matching the u8 in readLoginData.
        w.u8(a->m_bindState & 0xff);
        if (!w.str(a->m_account)) return false;
        w.bytes(sealed, 16);
    }
    return w.commit(kLoginFile);
}

// Puts the account at the front and makes sure its name occurs once: adding B to A, B, C gives B,
// A, C. Only the list in memory changes; writeLoginData has to be called to save it.
void SaveDatas::addAccount(const std::string& account, const unsigned char* token, uint16_t bindState) {
    // The name and token may be those of the saved entry that goes first: take them before.
    AccountData* a = AccountData::create();
    a->setAccount(account, token, std::string());
    removeAccount(a->m_account);
    a->setBindState(bindState);
    m_accounts.insert(0, a);
}

// Exchanges the front entry whatever its name is, and the others keep their places. With an empty
// list the account simply becomes the first. Nothing is written to disk here.
void SaveDatas::replaceFirstAccount(const std::string& account, const unsigned char* token,
                                    uint16_t bindState) {
    if (!m_accounts.empty()) m_accounts.erase(0);
    AccountData* a = AccountData::create();
    a->setAccount(account, token, std::string());
    a->setBindState(bindState);
    m_accounts.insert(0, a);
}

void SaveDatas::removeAccount(const std::string& account) {
    // The iterator moves on only when nothing was erased, since erase already returns the next
    // entry. The loop runs to the end, so repeated names all go.
    for (auto it = m_accounts.begin(); it != m_accounts.end();) {
        if ((*it)->m_account == account)
            it = m_accounts.erase(it);
        else
            ++it;
    }
}

// ---- settings

void SaveDatas::readSettingData() {
    std::string file;
    if (!readWhole(kSettingFile, file)) return;
    TableReader r(file.data(), file.size());
    if (!readHeader(r, true, nullptr)) return;
    unsigned char b[8];
    // All eight bytes go into a local array first, so a file that is cut short cannot change some
    // settings and leave others.
    for (unsigned char& v : b) v = r.u8();
    if (!r.ok()) return;  // a short file counts as missing
    SettingData& s = *m_settingData;
    // The order of this table is the file format and has to match the list in writeSettingData;
    // swapping two entries on one side would exchange those settings at the next start.
    bool* order[8] = {&s.m_bSound,   &s.m_bMusic,  &s.m_bAward12,    &s.m_bAward18,
                      &s.m_bAward21, &s.m_bStore9, &s.m_bEnergyFull, &s.m_bReserved};
    // Only the value 1 means on; 0, 2 or 255 all read as off.
    for (int i = 0; i < 8; ++i) *order[i] = b[i] == 1;
    // The three store flags share one byte in the file, so they have the same value after a read.
    // writeSettingData stores m_bStore9 for all of them.
    s.m_bStore18 = s.m_bStore9;
    s.m_bStore21 = s.m_bStore9;
}

bool SaveDatas::writeSettingData() {
    const SettingData& s = *m_settingData;
    SaveWriter w;
    w.u32(0);
    w.u32(0);
    for (bool v : {s.m_bSound, s.m_bMusic, s.m_bAward12, s.m_bAward18, s.m_bAward21, s.m_bStore9,
                   s.m_bEnergyFull, s.m_bReserved})
        w.u8(v ? 1 : 0);
    return w.commit(kSettingFile);
}

// ---- last server

bool SaveDatas::readServerId() {
    std::string file;
    bool ok = readWhole(kServerIdFile, file);
    if (ok) {
        TableReader r(file.data(), file.size());
        readHeader(r, false, nullptr);  // this file's second word was never checked
        uint32_t id = r.u32();
        ok = r.ok();
        if (ok) m_lastServerId = id;
    }
    // A failed read also forgets the id held before, so a stale server cannot be taken for the
    // saved one.
    if (!ok) m_lastServerId = kNoServer;
    return ok;
}

bool SaveDatas::writeServerId() {
    SaveWriter w;
    w.u32(0);
    w.u32(0);
    w.u32(m_lastServerId);
    return w.commit(kServerIdFile);
}

// ---- line-ups

bool SaveDatas::readBattleCharacters() {
    PlayerView p;
    // The tables in the view belong to the player, so the call below fills them in place. Without
    // a source, a player or either table nothing is read.
    if (!s_playerSource || !s_playerSource(&p) || !p.lineUps || !p.stageLineUps) return false;
    return readBattleCharacters(p.playerId, p.lineUps, p.stageLineUps);
}

bool SaveDatas::writeBattleCharacters() {
    PlayerView p;
    if (!s_playerSource || !s_playerSource(&p) || !p.lineUps || !p.stageLineUps) return false;
    return writeBattleCharacters(p.playerId, p.lineUps, p.stageLineUps);
}

bool SaveDatas::readBattleCharacters(unsigned playerId, uint32_t (*lineUps)[4], uint32_t (*stageLineUps)[4]) {
    std::string file;
    if (!readWhole(battleCharactersFile(playerId), file)) return false;
    TableReader r(file.data(), file.size());
    if (!readHeader(r, true, nullptr)) return false;
    // Two tables of 16 rows by 4 seats make 128 words, so a complete file has 8 + 512 = 520 bytes.
    // They are collected here first, because the player's tables must not be left half filled.
    uint32_t words[2][16][4];
    for (auto& table : words)
        for (auto& row : table)
            for (uint32_t& id : row) id = r.u32();
    if (!r.ok()) return false;  // a short file counts as missing: the tables stay
    // Each copy moves 256 bytes, so both arguments must point to at least 16 rows of 4.
    std::memcpy(lineUps, words[0], sizeof words[0]);
    std::memcpy(stageLineUps, words[1], sizeof words[1]);
    return true;
}

bool SaveDatas::writeBattleCharacters(unsigned playerId, const uint32_t (*lineUps)[4],
                                      const uint32_t (*stageLineUps)[4]) {
    SaveWriter w;
    w.u32(0);
    w.u32(0);
    // The line-ups come first, then the stage line-ups, row by row and seat by seat, exactly as
    // the reader expects them.
    for (const uint32_t(*table)[4] : {lineUps, stageLineUps})
        for (int row = 0; row < 16; ++row)
            for (int seat = 0; seat < 4; ++seat) w.u32(table[row][seat]);
    return w.commit(battleCharactersFile(playerId));
}

// ---- game-player record

void SaveDatas::readGamePlayerData() {
    PlayerView p;
    if (!s_playerSource || !s_playerSource(&p)) return;
    readGamePlayerData(p.playerId, p.level);
}

void SaveDatas::readGamePlayerData(unsigned playerId, unsigned level) {
    GamePlayerData& g = *m_gamePlayerData;
    // Bound before the file is read, since the first-time write at the end of this method goes
    // through writeGamePlayerData, which needs the id.
    m_gamePlayerId = playerId;
    m_gamePlayerBound = true;
    // Everything back to the defaults: a player without a file must not inherit the flags of the
    // player before.
    g.m_bNameChanged = false;
    const unsigned char reservedDefaults[4] = {1, 0, 0, 0};
    std::memcpy(g.m_reserved, reservedDefaults, sizeof reservedDefaults);
    g.m_bListInit = false;
    g.m_openViews.clear();

    std::string file;
    if (readWhole(gamePlayerFile(playerId), file)) {
        TableReader r(file.data(), file.size());
        if (readHeader(r, true, nullptr)) {
            bool nameChanged = r.u8() == 1;
            unsigned char reserved[4];
            for (unsigned char& b : reserved) b = r.u8();
            bool listInit = r.u8() == 1;
            std::vector<uint32_t> views;
            if (listInit) {
                uint32_t n = r.count32(4);
                for (uint32_t i = 0; i < n && r.ok(); ++i) views.push_back(r.u32());
            }
            // Until this point only locals were filled. A short file leaves the defaults in place,
            // with m_bListInit false, so the list is built anew below.
            if (r.ok()) {  // a short file counts as missing
                g.m_bNameChanged = nameChanged;
                std::memcpy(g.m_reserved, reserved, sizeof reserved);
                g.m_bListInit = listInit;
                g.m_openViews.swap(views);
            }
        }
    }
    if (!g.m_bListInit) {
        // A player on a new device does not see the unlocks of features already open.
        for (const auto& row : ViewOpenData::getDatas()) {
            const ViewOpenData& v = row.second;
            // For a level 20 player, a view that opens at 15 is entered as already seen, while one
            // that opens at 25 is left for openView. The id limit and the minimum level of 2 match
            // isTracked.
            if (v.m_viewId <= 49 && v.m_openLevel >= 2 && v.m_openLevel <= level)
                g.m_openViews.push_back(v.m_viewId);
        }
        // Set before the write, so the file records that the list exists and the next read takes
        // it over instead of building it from the level again.
        g.m_bListInit = true;
        writeGamePlayerData();
    }
}

bool SaveDatas::writeGamePlayerData() {
    // Before a player has been read there is no id, and the record would otherwise be written to
    // the file of player 0.
    if (!m_gamePlayerBound) return false;
    const GamePlayerData& g = *m_gamePlayerData;
    SaveWriter w;
    w.u32(0);
    w.u32(0);
    w.u8(g.m_bNameChanged ? 1 : 0);
    for (unsigned char b : g.m_reserved) w.u8(b);
    w.u8(g.m_bListInit ? 1 : 0);
    w.u32(static_cast<uint32_t>(g.m_openViews.size()));
    for (uint32_t id : g.m_openViews) w.u32(id);
    return w.commit(gamePlayerFile(m_gamePlayerId));
}

// True only for the call that sets the flag, so a caller can act once on the first change. The
// result does not tell whether the file was written.
bool SaveDatas::markNameChanged() {
    if (m_gamePlayerData->m_bNameChanged) return false;
    m_gamePlayerData->m_bNameChanged = true;
    writeGamePlayerData();
    return true;
}

// ---- GamePlayerData

GamePlayerData* GamePlayerData::create() {
    GamePlayerData* g = new GamePlayerData();
    g->autorelease();
    return g;
}

bool GamePlayerData::isTracked(unsigned viewId) {
    // A view that opens at level 1 is there from the start and has no unlock to remember. Ids
    // above 49 are not tracked whatever their level.
    return viewId <= 49 && ViewOpenData::getData(viewId).m_openLevel >= 2;
}

bool GamePlayerData::isViewOpen(unsigned viewId) const {
    for (uint32_t id : m_openViews)
        if (id == viewId) return true;
    return false;
}

// False means the view is not tracked, not that saving failed. A view that is already listed
// returns true without a second entry or another write.
bool GamePlayerData::openView(unsigned viewId) {
    if (!isTracked(viewId)) return false;
    if (isViewOpen(viewId)) return true;
    m_openViews.push_back(viewId);
    // Only the record held by SaveDatas is saved; another GamePlayerData object changes in memory
    // alone and cannot overwrite the player's file.
    if (SaveDatas* s = SaveDatas::getInstance())
        if (s->m_gamePlayerData == this) s->writeGamePlayerData();
    return true;
}

SettingData* SettingData::create() {
    SettingData* s = new SettingData();
    s->autorelease();
    return s;
}
