/*
 * Checks the save files byte by byte and through round trips. A test fills a SaveDatas, writes,
 * compares the file with bytes packed by Python's struct, then calls restart() and reads it back,
 * so that nothing can pass by staying in memory. Damaged, short or foreign files are written by
 * hand to see what each reader falls back to. Account tokens are sealed with a key kept in a
 * folder apart from the saves, and the expected seal is computed here from libcrypto alone. Player
 * values come through fakeSource, which reads the FakePlayer that g_player points to.
 */
#include "Classes/app/model/SaveDatas.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/app/seal/TokenSeal.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/ViewOpenData.h"
#include "framework/core/Md5.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/PythonStruct.h"
#include "tests/support/TempDir.h"
#include "tools/datagen/TableGen.h"

namespace {

using tw::test::TempDir;

// Two digits per byte, high half first, as Python's bytes.hex() prints them, so both sides can be
// compared as text. The unsigned loop variable keeps bytes above 127 from giving a negative index.
std::string hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += d[c >> 4], out += d[c & 15];
    return out;
}

std::string bytesOf(const kro_test::ByteList& b) { return std::string(b.begin(), b.end()); }

// Python's struct, packing what the file must hold.
std::string pack(const std::string& expr) {
    // The expressions use '<', which means little-endian without padding, so the expected bytes do
    // not depend on how the compiler lays out a struct.
    bool ok = false;
    kro_test::ByteList b = kro_test::PythonBytes(expr, &ok);
    EXPECT_TRUE(ok) << expr;
    return bytesOf(b);
}

// A reader of the accounts file in Python's struct: "form zero count", then per account
// "bind namehex tokenhex", then whether the records end exactly at the end of the file.
std::string pythonReadAccounts(const std::string& path) {
    // Each record is a bind byte, a two-byte name length, the name and a 16-byte token, hence the
    // steps of 3, l and 16. Printing "trailing" instead of "exact" shows bytes left after the last
    // record.
    const char* program =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read()\n"
        "form,zero,n=struct.unpack_from('<III',b,0); off=12\n"
        "print(form,zero,n)\n"
        "for i in range(n):\n"
        "    bind,l=struct.unpack_from('<BH',b,off); off+=3\n"
        "    name=b[off:off+l]; off+=l\n"
        "    tok=b[off:off+16]; off+=16\n"
        "    print(bind,name.hex(),tok.hex())\n"
        "print('exact' if off==len(b) else 'trailing')\n";
    TempDir dir;
    TempDir::WriteFile(dir / "r.py", program);
    std::string out;
    // If Python cannot be started the result is empty and the caller's comparison fails. A file
    // that ends too early makes unpack_from raise, and the exit code below reports it.
    FILE* p = popen(("python3 " + (dir / "r.py") + " " + path).c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    return out;
}

// An array cannot be returned from a function; in a struct it can.
struct Token {
    unsigned char b[16];
};

Token md5Of(const std::string& password) {
    Token t;
    tw::ComputeMD5(password.data(), static_cast<int>(password.size()), t.b);
    return t;
}

std::string tokenHex(const Token& t) { return hex(std::string(reinterpret_cast<const char*>(t.b), 16)); }

// The seal rebuilt from libcrypto's primitives: AES-256 of one block under HMAC-SHA256(key, label+name).
std::string sealedWithKey(const std::string& key, const std::string& name, const Token& t) {
    // The name is part of the HMAC message, so each account has its own 32-byte AES key and a
    // sealed token cannot be moved to another name.
    std::string msg = "kro account token v1:" + name;
    unsigned char sub[32];
    unsigned len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), sub, &len);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    unsigned char out[32];
    int n = 0, tail = 0;
    // One block in ECB mode has no random part: the same key, name and token give the same 16
    // bytes, which is what lets a test predict the file.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, sub, nullptr);
    // With padding on, 16 bytes of input would give 32 bytes of output. Without it the sealed
    // token is as long as the clear one.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out, &n, t.b, 16);
    EVP_EncryptFinal_ex(ctx, out + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    return hex(std::string(reinterpret_cast<const char*>(out), 16));
}

// A player data model stand-in for the parameterless line-up and game-player saves.
struct FakePlayer {
    unsigned id = 0;
    unsigned level = 1;
    uint32_t lineUps[16][4] = {};
    uint32_t stageLineUps[16][4] = {};
};
FakePlayer* g_player = nullptr;
// Hands out pointers to the tables and not copies, so reading a line-up file writes straight into
// the FakePlayer. The false return stands for a game without a player.
bool fakeSource(SaveDatas::PlayerView* out) {
    if (!g_player) return false;
    out->playerId = g_player->id;
    out->level = g_player->level;
    out->lineUps = g_player->lineUps;
    out->stageLineUps = g_player->stageLineUps;
    return true;
}

// Gives each test empty folders of its own for resources, saves, documents and keys, and a
// SaveDatas working on them. The host platform must be set up first, because the file paths are
// resolved through it.
class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tw::platform::host::HostPlatform::Init(m_res.Path().c_str(), "", m_data.Path().c_str(),
                                               m_docs.Path().c_str());
        tw::RegisterDefaultProtocolProviders();
        GameSourceDatas::resetState();
        GameSourceDatas::readVersion();
        m_saves = new SaveDatas();
        // The store is a member of the fixture and is lent to SaveDatas, so it is still there
        // after restart() replaces that object.
        m_saves->setKeyStore(&m_keyStore);
        SaveDatas::setPlayerSource(fakeSource);
    }
    void TearDown() override {
        // The source is static and g_player points to a local of the test, so both are cleared
        // before another test could reach a dead object.
        SaveDatas::setPlayerSource(nullptr);
        g_player = nullptr;
        delete m_saves;
        GameSourceDatas::resetState();
        tw::platform::host::HostPlatform::Finalize();
    }
    std::string dataFile(const std::string& name) { return m_data / name; }
    std::string read(const std::string& name) { return TempDir::ReadFile(dataFile(name)); }
    void write(const std::string& name, const std::string& bytes) {
        TempDir::WriteFile(dataFile(name), bytes);
    }
    // A fresh SaveDatas, as after a restart of the process.
    void restart() {
        // The old object goes before the new one is made. The key store must be set again, while
        // the player source is static and stays.
        delete m_saves;
        m_saves = new SaveDatas();
        m_saves->setKeyStore(&m_keyStore);
    }
    // Turns the JSON rows into a binary table in the resource folder and loads it from there. A
    // failing ASSERT leaves just this helper, not the test.
    void loadViewTable(const std::string& rows) {
        std::string bytes, file, err;
        ASSERT_TRUE(
            datagen::buildTable(R"({"table": "function_open", "rows": [)" + rows + "]}", bytes, file, err))
            << err;
        TempDir::WriteFile(m_res / file, bytes);
        ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
    }

    eng::AutoreleasePoolScope m_pool;
    // m_keys must stand before m_keyStore, whose initializer uses its path: members are
    // initialized in the order of declaration.
    TempDir m_res, m_data, m_docs, m_keys;
    FileTokenKeyStore m_keyStore{m_keys / "kro/token.key"};
    SaveDatas* m_saves = nullptr;
};

// ---- settings

TEST_F(SaveTest, SettingsFileLayoutAndFallbacks) {
    SettingData& s = *m_saves->m_settingData;
    m_saves->readSettingData();  // no file: all on
    for (bool v : {s.m_bSound, s.m_bMusic, s.m_bAward12, s.m_bAward18, s.m_bAward21, s.m_bStore9,
                   s.m_bStore18, s.m_bStore21, s.m_bEnergyFull, s.m_bReserved})
        EXPECT_TRUE(v);

    s.m_bMusic = false, s.m_bAward18 = false, s.m_bStore9 = false, s.m_bReserved = false;
    ASSERT_TRUE(m_saves->writeSettingData());
    // Ten flags but eight bytes: after the two header words come sound, music, the three award
    // flags, m_bStore9, m_bEnergyFull and m_bReserved. m_bStore18 and m_bStore21 have no byte of
    // their own, so they are on here yet come back off with m_bStore9 below.
    EXPECT_EQ(read("settingdata.dat"), pack("struct.pack('<II8B', 0, 0, 1, 0, 1, 0, 1, 0, 1, 0)"));

    restart();
    m_saves->readSettingData();
    SettingData& r = *m_saves->m_settingData;
    EXPECT_TRUE(r.m_bSound);
    EXPECT_FALSE(r.m_bMusic);
    EXPECT_FALSE(r.m_bAward18);
    EXPECT_FALSE(r.m_bStore9);
    EXPECT_FALSE(r.m_bStore18);  // 7 and 8 follow 6
    EXPECT_FALSE(r.m_bStore21);
    EXPECT_TRUE(r.m_bEnergyFull);
    EXPECT_FALSE(r.m_bReserved);

    // a byte of 2 is off; a file of 12 bytes or one whose second word is not 0 changes nothing
    write("settingdata.dat", pack("struct.pack('<II8B', 0, 0, 2, 1, 1, 1, 1, 1, 1, 1)"));
    restart();
    m_saves->readSettingData();
    EXPECT_FALSE(m_saves->m_settingData->m_bSound);
    EXPECT_TRUE(m_saves->m_settingData->m_bMusic);
    // Both files hold zeros for the flags. If either were accepted, sound would be off, so a flag
    // still on proves that the file was ignored.
    for (const char* expr :
         {"struct.pack('<II4B', 0, 0, 0, 0, 0, 0)", "struct.pack('<II8B', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)"}) {
        write("settingdata.dat", pack(expr));
        restart();
        m_saves->readSettingData();
        EXPECT_TRUE(m_saves->m_settingData->m_bSound) << expr;
        EXPECT_TRUE(m_saves->m_settingData->m_bStore18) << expr;
    }
}

// ---- last server

TEST_F(SaveTest, ServerIdFile) {
    EXPECT_FALSE(m_saves->readServerId());
    // 65535 stands for no known server: it is the value when there is no file, and a failed read
    // puts it back.
    EXPECT_EQ(m_saves->m_lastServerId, 65535u);
    m_saves->m_lastServerId = 42;
    ASSERT_TRUE(m_saves->writeServerId());
    EXPECT_EQ(read("loginServerId.dat"), pack("struct.pack('<III', 0, 0, 42)"));
    restart();
    EXPECT_TRUE(m_saves->readServerId());
    EXPECT_EQ(m_saves->m_lastServerId, 42u);
    write("loginServerId.dat", pack("struct.pack('<III', 0, 9, 77)"));  // second word not checked here
    EXPECT_TRUE(m_saves->readServerId());
    EXPECT_EQ(m_saves->m_lastServerId, 77u);
    // Eight bytes end before the id. The 77 read just before must not survive: the field goes back
    // to 65535.
    write("loginServerId.dat", pack("struct.pack('<II', 0, 0)"));
    EXPECT_FALSE(m_saves->readServerId());
    EXPECT_EQ(m_saves->m_lastServerId, 65535u);
}

// ---- accounts

TEST_F(SaveTest, AccountsAreWrittenSealedInTheFileLayout) {
    // New accounts go to the front. After three of them the order is carol, 玩家b, alice; adding
    // alice again makes it alice, carol, 玩家b.
    Token a = md5Of("secret-a"), b = md5Of("密码b");
    m_saves->addAccount("alice", a.b, 1);
    m_saves->addAccount("玩家b", b.b, 0);
    m_saves->addAccount("carol", md5Of("c").b, 2);
    m_saves->addAccount("alice", a.b, 0x0103);  // again: moves to the front, old entry gone
    ASSERT_EQ(m_saves->m_accounts.size(), 3u);
    // A saved entry moved to the front from its own name and token (the list holds it alone).
    AccountData* carol = m_saves->m_accounts.at(1);
    // The arguments refer to the very entry that is taken out, so addAccount has to copy the name
    // and token before it drops the old one. Otherwise it would read freed memory.
    m_saves->addAccount(carol->m_account, carol->m_token, carol->m_bindState);
    EXPECT_EQ(m_saves->m_accounts.at(0)->m_account, "carol");
    EXPECT_EQ(0, std::memcmp(m_saves->m_accounts.at(0)->m_token, md5Of("c").b, 16));
    m_saves->addAccount("alice", a.b, 0x0103);
    ASSERT_EQ(m_saves->m_accounts.size(), 3u);
    EXPECT_EQ(m_saves->m_accounts.at(0)->m_account, "alice");
    EXPECT_EQ(m_saves->m_accounts.at(1)->m_account, "carol");
    EXPECT_EQ(m_saves->m_accounts.at(2)->m_account, "玩家b");
    ASSERT_TRUE(m_saves->writeLoginData());

    std::string key = TempDir::ReadFile(m_keys / "kro/token.key");
    // The first write made the key and the kro folder around it; no test code created either.
    ASSERT_EQ(key.size(), 32u);
    struct stat st;
    ASSERT_EQ(stat((m_keys / "kro/token.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(dataFile("login.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the save is the owner's alone, like the key

    // Form 1 marks sealed tokens, followed by the zero word and the number of accounts.
    std::string expected = "1 0 3\n";
    expected += "3 " + hex("alice") + " " + sealedWithKey(key, "alice", a) + "\n";  // low byte of 0x0103
    expected += "2 " + hex("carol") + " " + sealedWithKey(key, "carol", md5Of("c")) + "\n";
    expected += "0 " + hex("玩家b") + " " + sealedWithKey(key, "玩家b", b) + "\n";
    expected += "exact\n";
    EXPECT_EQ(pythonReadAccounts(dataFile("login.dat")), expected);
    // The clear token of alice must not stand anywhere in the file, not even outside its record.
    EXPECT_EQ(read("login.dat").find(std::string(reinterpret_cast<const char*>(a.b), 16)), std::string::npos);

    restart();
    m_saves->readLoginData();
    ASSERT_EQ(m_saves->m_accounts.size(), 3u);
    EXPECT_EQ(m_saves->m_accounts.at(0)->m_account, "alice");
    // The bind state has one byte in the file: 0x0103 was given, 3 comes back.
    EXPECT_EQ(m_saves->m_accounts.at(0)->m_bindState, 3);
    EXPECT_EQ(0, std::memcmp(m_saves->m_accounts.at(0)->m_token, a.b, 16));
    EXPECT_EQ(0, std::memcmp(m_saves->m_accounts.at(2)->m_token, b.b, 16));
    EXPECT_EQ(m_saves->m_accounts.at(2)->m_bindState, 0);

    m_saves->removeAccount("carol");
    ASSERT_TRUE(m_saves->writeLoginData());
    restart();
    m_saves->readLoginData();
    ASSERT_EQ(m_saves->m_accounts.size(), 2u);
    EXPECT_EQ(m_saves->m_accounts.at(1)->m_account, "玩家b");
}

TEST_F(SaveTest, ClearTokenFileIsRewrittenSealed) {
    Token a = md5Of("one"), b = md5Of("two");
    // Form 0 holds the tokens in the clear. There is no key file yet, and reading such a file does
    // not need one.
    write("login.dat",
          pack("struct.pack('<III', 0, 0, 2) + struct.pack('<BH3s16s', 1, 3, b'old', bytes.fromhex('" +
               tokenHex(a) + "')) + struct.pack('<BH2s16s', 0, 2, b'ab', bytes.fromhex('" + tokenHex(b) +
               "'))"));
    m_saves->readLoginData();
    ASSERT_EQ(m_saves->m_accounts.size(), 2u);
    EXPECT_EQ(0, std::memcmp(m_saves->m_accounts.at(0)->m_token, a.b, 16));
    ASSERT_TRUE(m_saves->writeLoginData());
    // The write made the key. The accounts keep their order and bind states, and just the form and
    // the tokens change.
    std::string key = TempDir::ReadFile(m_keys / "kro/token.key");
    EXPECT_EQ(pythonReadAccounts(dataFile("login.dat")),
              "1 0 2\n1 " + hex("old") + " " + sealedWithKey(key, "old", a) + "\n0 " + hex("ab") + " " +
                  sealedWithKey(key, "ab", b) + "\nexact\n");
    restart();
    m_saves->readLoginData();
    ASSERT_EQ(m_saves->m_accounts.size(), 2u);
    EXPECT_EQ(m_saves->m_accounts.at(1)->m_account, "ab");
    EXPECT_EQ(0, std::memcmp(m_saves->m_accounts.at(1)->m_token, b.b, 16));
}

TEST_F(SaveTest, DamagedOrForeignAccountFiles) {
    // One record of 3 + 1 + 16 = 20 bytes, so the cut to 10 below ends inside the token.
    const std::string rec = "struct.pack('<BH1s16s', 1, 1, b'x', bytes(16))";
    // A wrong header gives an empty list, but whole records before a cut are kept. The count is
    // taken as an upper bound: with 0xffffffff the reader stops at the end of the data, after one
    // account.
    struct {
        const char* what;
        std::string expr;
        size_t accounts;
    } cases[] = {
        {"second word 1", "struct.pack('<III', 0, 1, 1) + " + rec, 0},
        {"three said, two held", "struct.pack('<III', 0, 0, 3) + " + rec + " + " + rec, 2},
        {"last record cut", "struct.pack('<III', 0, 0, 2) + " + rec + " + (" + rec + ")[:10]", 1},
        {"huge count", "struct.pack('<III', 0, 0, 0xffffffff) + " + rec, 1},
        {"short header", "struct.pack('<I', 0)", 0},
        {"unknown form", "struct.pack('<III', 7, 0, 1) + " + rec, 0},
    };
    for (const auto& c : cases) {
        write("login.dat", pack(c.expr));
        // An entry already in memory shows that reading replaces the list: it must be gone even
        // when the file gives nothing.
        m_saves->addAccount("stale", md5Of("s").b, 1);
        m_saves->readLoginData();
        EXPECT_EQ(m_saves->m_accounts.size(), c.accounts) << c.what;
    }
}

TEST_F(SaveTest, AccountsWithoutTheirKeyAreDropped) {
    m_saves->addAccount("alice", md5Of("a").b, 1);
    ASSERT_TRUE(m_saves->writeLoginData());
    std::string saved = read("login.dat");

    // the key is gone (a new device, a wiped key store): the sealed accounts are dropped
    std::remove((m_keys / "kro/token.key").c_str());
    // The restart matters: the old object may still hold the opened key.
    restart();
    m_saves->readLoginData();
    EXPECT_EQ(m_saves->m_accounts.size(), 0u);

    // without any key store nothing is written and the old file stays
    m_saves->setKeyStore(nullptr);
    m_saves->addAccount("bob", md5Of("b").b, 1);
    // Writing the tokens in the clear is no way out: without a key the write fails and leaves the
    // file as it was.
    EXPECT_FALSE(m_saves->writeLoginData());
    EXPECT_EQ(read("login.dat"), saved);
    // Reading also drops bob, who was in memory and not in the file.
    m_saves->readLoginData();
    EXPECT_EQ(m_saves->m_accounts.size(), 0u);
    // an empty list needs no key: the last account can always be removed
    ASSERT_TRUE(m_saves->writeLoginData());
    // Just the 12-byte header, already in the sealed form, with a count of 0.
    EXPECT_EQ(read("login.dat"), pack("struct.pack('<III', 1, 0, 0)"));

    // a key file that is not 32 bytes is no key
    TempDir::WriteFile(m_keys / "kro/token.key", "short");
    m_saves->setKeyStore(&m_keyStore);
    m_saves->readLoginData();
    EXPECT_EQ(m_saves->m_accounts.size(), 0u);
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFile) {
    m_saves->m_lastServerId = 5;
    ASSERT_TRUE(m_saves->writeServerId());
    std::string before = read("loginServerId.dat");
    // the data folder becomes unwritable: the temporary file cannot be made
    ASSERT_EQ(chmod(m_data.Path().c_str(), 0500), 0);
    m_saves->m_lastServerId = 6;
    bool wrote = m_saves->writeServerId();
    // The mode is put back before any check, so the rest of the test can write and the folder can
    // be removed at the end.
    chmod(m_data.Path().c_str(), 0700);
    if (geteuid() != 0) {  // root writes anyway
        EXPECT_FALSE(wrote);
        EXPECT_EQ(read("loginServerId.dat"), before);
    }
    // a folder where the file should be: the write is refused and reported, the folder stays
    std::filesystem::create_directories(m_data / "settingdata.dat/inner");
    // The folder is not empty, so it cannot be replaced by a file.
    EXPECT_FALSE(m_saves->writeSettingData());
    EXPECT_TRUE(std::filesystem::is_directory(m_data / "settingdata.dat/inner"));
}

// ---- line-ups

TEST_F(SaveTest, LineUpFileLayoutAndFallbacks) {
    FakePlayer p;
    p.id = 1234;
    // Every slot of the first table has its own number, 1000 to 1063, so swapped rows or columns
    // would show. In the second, every third slot is filled: slot 6 is row 1, place 2 and holds
    // 78, as 77 + 6 // 4 does in the Python expression.
    for (int r = 0; r < 16; ++r)
        for (int s = 0; s < 4; ++s)
            p.lineUps[r][s] = 1000 + r * 4 + s, p.stageLineUps[r][s] = (r * 4 + s) % 3 ? 0 : 77 + r;
    g_player = &p;
    ASSERT_TRUE(m_saves->writeBattleCharacters());
    EXPECT_EQ(
        read("1234_battleCharactes.dat"),
        pack("struct.pack('<II64I64I', 0, 0, *[1000 + i for i in range(64)], *[0 if i % 3 else 77 + i // 4 "
             "for i in range(64)])"));
    // 8 bytes of header and twice 64 ids of 4 bytes: 8 + 256 + 256 = 520.
    EXPECT_EQ(read("1234_battleCharactes.dat").size(), 520u);

    FakePlayer q;
    // The same id finds the same file, and the tables start at 0, so what is compared below comes
    // from the file.
    q.id = 1234;
    g_player = &q;
    ASSERT_TRUE(m_saves->readBattleCharacters());
    EXPECT_EQ(0, std::memcmp(q.lineUps, p.lineUps, sizeof p.lineUps));
    EXPECT_EQ(0, std::memcmp(q.stageLineUps, p.stageLineUps, sizeof p.stageLineUps));

    // missing, short or foreign: the tables keep what they hold
    FakePlayer keep;
    keep.id = 99;
    keep.lineUps[5][0] = 555;
    g_player = &keep;
    EXPECT_FALSE(m_saves->readBattleCharacters());
    // 300 bytes hold the whole first table, which ends at 264, yet none of it may be taken over: a
    // file counts as a whole or not at all.
    write("99_battleCharactes.dat", read("1234_battleCharactes.dat").substr(0, 300));
    EXPECT_FALSE(m_saves->readBattleCharacters());
    // The right length but a wrong second word. If it were read, lineUps[5][0] would become 20.
    write("99_battleCharactes.dat", pack("struct.pack('<II128I', 0, 1, *range(128))"));
    EXPECT_FALSE(m_saves->readBattleCharacters());
    EXPECT_EQ(keep.lineUps[5][0], 555u);
    EXPECT_EQ(keep.lineUps[0][0], 0u);

    g_player = nullptr;  // no player data model: nothing happens
    EXPECT_FALSE(m_saves->writeBattleCharacters());
    EXPECT_FALSE(m_saves->readBattleCharacters());
}

// ---- game-player record

TEST_F(SaveTest, OpenedViewsAreRebuiltWrittenAndKeptPerPlayer) {
    loadViewTable(
        R"({"viewId": 1, "openLevel": 1}, {"viewId": 3, "openLevel": 2}, {"viewId": 8, "openLevel": 10},
                     {"viewId": 9, "openLevel": 11}, {"viewId": 14, "openLevel": 5}, {"viewId": 49, "openLevel": 3},
                     {"viewId": 50, "openLevel": 2}, {"viewId": 104, "openLevel": 4})");
    // no file for a level-10 player: every tracked feature up to its level counts as shown
    m_saves->readGamePlayerData(7, 10);
    // The pointer stays valid through the later reads, which refill the same object for another
    // player.
    GamePlayerData* g = m_saves->m_gamePlayerData;
    EXPECT_TRUE(g->m_bListInit);
    // Three conditions: the view opens above level 1, not above the player's level, and its id is
    // at most 49. View 1 fails the first, view 9 with level 11 the second, views 50 and 104 the
    // third.
    EXPECT_EQ(g->m_openViews, (std::vector<uint32_t>{3, 8, 14, 49}));
    // The read itself wrote the rebuilt list. After the header come the name flag, four reserved
    // bytes, the list flag 1, the count and the ids.
    EXPECT_EQ(read("7_gameplayerdata.dat"),
              pack("struct.pack('<IIB4BBI4I', 0, 0, 0, 1, 0, 0, 0, 1, 4, 3, 8, 14, 49)"));

    EXPECT_FALSE(g->openView(1));   // opens at level 1: never recorded
    EXPECT_FALSE(g->openView(50));  // above 49
    EXPECT_FALSE(g->openView(77));  // no row
    EXPECT_TRUE(g->openView(8));    // already there: nothing written
    // The level is not checked here: view 9 opens at 11 and the player was read with level 10. New
    // ids go to the end, so the list is in the order of opening, not sorted.
    EXPECT_TRUE(g->openView(9));
    EXPECT_TRUE(g->isViewOpen(9));
    // The first call sets the flag and saves; the second finds it set and returns false without a
    // change.
    EXPECT_TRUE(m_saves->markNameChanged());  // written at once
    EXPECT_FALSE(m_saves->markNameChanged());
    EXPECT_EQ(read("7_gameplayerdata.dat"),
              pack("struct.pack('<IIB4BBI5I', 0, 0, 1, 1, 0, 0, 0, 1, 5, 3, 8, 14, 49, 9)"));

    // a second player in the same process gets a list of its own
    FakePlayer other;
    other.id = 8;
    other.level = 3;
    g_player = &other;
    // Without arguments the id and level come from the player source: 8 and 3. The list is built
    // anew, so view 9 of the first player must be gone.
    m_saves->readGamePlayerData();
    EXPECT_EQ(g->m_openViews, (std::vector<uint32_t>{3, 49}));
    EXPECT_FALSE(g->isViewOpen(9));
    EXPECT_TRUE(g->openView(14));
    EXPECT_EQ(read("8_gameplayerdata.dat"),
              pack("struct.pack('<IIB4BBI3I', 0, 0, 0, 1, 0, 0, 0, 1, 3, 3, 49, 14)"));

    // and the first comes back with exactly its own
    m_saves->readGamePlayerData(7, 10);
    // The flag and the view opened last come from the file of player 7; the reads for player 8 did
    // not touch it.
    EXPECT_TRUE(g->m_bNameChanged);
    EXPECT_EQ(g->m_openViews, (std::vector<uint32_t>{3, 8, 14, 49, 9}));
}

TEST_F(SaveTest, GamePlayerFilesThatDoNotCount) {
    // At level 5 a rebuild gives view 3 alone. Views 40 and 41 have no row, so they can come just
    // from the file, and the list tells which of the two ways was taken.
    loadViewTable(R"({"viewId": 3, "openLevel": 2}, {"viewId": 4, "openLevel": 6})");
    // Unlike the accounts, a list cut short is not kept in part: three ids announced and two
    // present lead to a rebuild.
    struct {
        const char* what;
        std::string expr;
        std::vector<uint32_t> views;
    } cases[] = {
        {"list flag not 1", "struct.pack('<IIB4BBI1I', 0, 0, 1, 1, 0, 0, 0, 2, 1, 40)", {3}},
        {"foreign header", "struct.pack('<IIB4BBI1I', 0, 5, 1, 1, 0, 0, 0, 1, 1, 40)", {3}},
        {"ids cut short", "struct.pack('<IIB4BBI2I', 0, 0, 1, 1, 0, 0, 0, 1, 3, 40, 41)", {3}},
        {"huge count", "struct.pack('<IIB4BBI', 0, 0, 1, 1, 0, 0, 0, 1, 0xffffffff)", {3}},
        {"good", "struct.pack('<IIB4BBI2I', 0, 0, 1, 9, 8, 7, 6, 1, 2, 40, 41)", {40, 41}},
    };
    for (const auto& c : cases) {
        // Written anew for each case, because a rebuild saves its own file over the one before.
        write("5_gameplayerdata.dat", pack(c.expr));
        m_saves->readGamePlayerData(5, 5);
        EXPECT_EQ(m_saves->m_gamePlayerData->m_openViews, c.views) << c.what;
        EXPECT_TRUE(m_saves->m_gamePlayerData->m_bListInit) << c.what;
    }
    // The reserved bytes carry no meaning here but are kept as read, in file order: 9 first, 6
    // last.
    EXPECT_EQ(m_saves->m_gamePlayerData->m_reserved[0], 9);
    EXPECT_EQ(m_saves->m_gamePlayerData->m_reserved[3], 6);
}

TEST(TokenSealTest, KeyFileBesideAFolder) {
    // The key folder stands next to the given folder, not in it, and a slash at the end makes no
    // difference. The root and an empty path have nothing beside them, so the result is empty.
    EXPECT_EQ(FileTokenKeyStore::pathBeside("/a/card/"), "/a/card.keys/token.key");
    EXPECT_EQ(FileTokenKeyStore::pathBeside("/a/card"), "/a/card.keys/token.key");
    EXPECT_EQ(FileTokenKeyStore::pathBeside("/"), "");
    EXPECT_EQ(FileTokenKeyStore::pathBeside(""), "");
}

TEST(TokenSealTest, NeedsAKeyAndTurnsTokensBack) {
    TempDir dir;
    FileTokenKeyStore store(dir / "k/token.key");
    TokenSeal none;
    unsigned char in[16], out[16], back[16];
    // Sixteen different bytes from 0x00 to 0xff in steps of 0x11, so a lost or swapped byte would
    // show.
    for (int i = 0; i < 16; ++i) in[i] = static_cast<unsigned char>(i * 17);
    // The second argument says whether a missing key may be made. With false the open fails, and
    // seal() then refuses to work.
    EXPECT_FALSE(none.open(&store, false));  // no key yet, none made
    EXPECT_FALSE(none.seal("a", in, out));
    TokenSeal seal;
    ASSERT_TRUE(seal.open(&store, true));
    ASSERT_TRUE(seal.seal("a", in, out));
    EXPECT_NE(0, std::memcmp(in, out, 16));
    unsigned char other[16];
    ASSERT_TRUE(seal.seal("b", in, other));
    EXPECT_NE(0, std::memcmp(out, other, 16));  // the same token seals differently per account
    // A second object that may not make a key has to find the one in the file. Turning the token
    // back shows that the key was saved, not just held in memory.
    TokenSeal again;
    ASSERT_TRUE(again.open(&store, false));
    ASSERT_TRUE(again.unseal("a", out, back));
    EXPECT_EQ(0, std::memcmp(in, back, 16));
}

}  // namespace
