// The loader: version rule, reload flag, the full load over the sample world, the version file.
#include "Classes/data/GameSourceDatas.h"

#include <sys/stat.h>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/data/VipPrivilege.h"
#include "tests/Classes/data/DataFixture.h"
#include "tools/datagen/TableGen.h"

namespace datatest {
namespace {

class Loader : public DataTest {};

TEST_F(Loader, VersionFilePicksTheDataRoot) {
    struct Case {
        const char* bytes;
        int length;  // -1: no file
        uint32_t version;
        const char* root;
    } cases[] = {
        {"", -1, 18, "res://"},
        {"\x12\x00\x00\x00", 4, 18, "res://"},
        {"\x13\x00\x00\x00", 4, 19, "vfs://docs/Resources/"},
        {"\x13\x00\x00", 3, 18, "res://"},  // short: the version stays
        {"\x00\x00\x00\x01", 4, 0x01000000, "vfs://docs/Resources/"},
    };
    for (const Case& c : cases) {
        std::remove((m_docs / "version.dat").c_str());
        // The explicit length keeps the zero bytes, at which a plain C string would stop.
        if (c.length >= 0) writeDocs("version.dat", std::string(c.bytes, c.length));
        // Without the reset, the short file would be judged against the 19 left by the case before
        // it, not the default 18.
        GameSourceDatas::resetState();
        GameSourceDatas::readVersion();
        EXPECT_EQ(GameSourceDatas::getDataVersion(), c.version) << c.length;
        EXPECT_STREQ(GameSourceDatas::getCurrentResPath(), c.root);
    }
}

TEST_F(Loader, TheVersionIsReadAndWrittenAndStartsAt18) {
    GameSourceDatas::setDataVersion(18);
    writeVersion(21);
    GameSourceDatas::readVersion();
    EXPECT_EQ(GameSourceDatas::getDataVersion(), 21u);
    GameSourceDatas::setDataVersion(30);
    EXPECT_TRUE(GameSourceDatas::writeVersion());
    EXPECT_EQ(tw::test::TempDir::ReadFile(m_docs / "version.dat"), datagen::versionBytes(30));
    // The file still holds 30; the reset restores the default in memory without reading it.
    GameSourceDatas::resetState();
    EXPECT_EQ(GameSourceDatas::getDataVersion(), 18u);
}

TEST_F(Loader, VersionFileIsReplacedWholeOrReportedAndKept) {
    GameSourceDatas::setDataVersion(19);
    ASSERT_TRUE(GameSourceDatas::writeVersion());
    EXPECT_EQ(tw::test::TempDir::ReadFile(m_docs / "version.dat"), datagen::versionBytes(19));
    // no temporary file is left beside it
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(m_docs.Path()))
        entries += e.path().filename() != "Resources";
    EXPECT_EQ(entries, 1);

    if (geteuid() != 0) {  // a read-only folder cannot stop root
        chmod(m_docs.Path().c_str(), 0500);
        GameSourceDatas::setDataVersion(25);
        // Replacing a file through a temporary one needs write permission on the folder, so mode
        // 0500 makes the write fail although version.dat already exists.
        EXPECT_FALSE(GameSourceDatas::writeVersion());
        chmod(m_docs.Path().c_str(), 0700);
        EXPECT_EQ(tw::test::TempDir::ReadFile(m_docs / "version.dat"), datagen::versionBytes(19));
    }
    // without a documents folder the write fails and says so
    tw::platform::host::HostPlatform::Init(m_res.Path().c_str(), "", m_data.Path().c_str(), "");
    GameSourceDatas::setDataVersion(26);
    EXPECT_FALSE(GameSourceDatas::writeVersion());
    // m_docs still names the former folder, so this shows that the failed write did not fall back
    // to the file there.
    EXPECT_EQ(tw::test::TempDir::ReadFile(m_docs / "version.dat"), datagen::versionBytes(19));
}

TEST_F(Loader, FullLoadReadsTheSampleWorldOnceUntilTheReloadFlagIsSet) {
    installSampleWorld();
    GameSourceDatas::loadSourceDatas();
    EXPECT_FALSE(GameSourceDatas::isReload());
    EXPECT_EQ(CCharacterDataBase::getAllRoles().size(), 30u);
    EXPECT_EQ(CCharacterFragmentData::getDatas().size(), 30u);  // read twice, one copy
    EXPECT_EQ(ChapterData::getChapters().size(), 3u);
    EXPECT_EQ(VipPrivilege::getVipMaxLv(), 16u);
    EXPECT_EQ(ItemData::getDatas().size(), 20u);

    // a second load without the flag reads nothing, even when the files changed
    writeTable(R"({"table": "item", "rows": [{"id": 1}]})");
    GameSourceDatas::loadSourceDatas();
    EXPECT_EQ(ItemData::getDatas().size(), 20u);

    // an update: new version, tables under the documents folder, flag set -> one full reload there
    std::filesystem::create_directories(m_docs / "Resources/dat");
    std::filesystem::copy(m_res / "dat", m_docs / "Resources/dat", std::filesystem::copy_options::recursive);
    // Three item counts tell the sources apart: 20 from the first load, 1 in the rewritten
    // resource table, 2 in this one under the documents folder.
    writeTable(R"({"table": "item", "rows": [{"id": 7, "name": "新道具"}, {"id": 8}]})", true);
    writeVersion(19);
    GameSourceDatas::setReload(true);
    // Nothing here calls readVersion, so the new root checked next shows that the reload picks up
    // version 19 by itself.
    GameSourceDatas::loadSourceDatas();
    EXPECT_STREQ(GameSourceDatas::getCurrentResPath(), "vfs://docs/Resources/");
    ASSERT_EQ(ItemData::getDatas().size(), 2u);
    EXPECT_EQ(ItemData::getData(7)->m_name, "新道具");
    EXPECT_EQ(CCharacterDataBase::getAllRoles().size(), 30u);  // no duplicate rows
    EXPECT_EQ(CCharacterFragmentData::getDatas().size(), 30u);
    EXPECT_EQ(ChapterData::getChapters().size(), 3u);
}

TEST_F(Loader, ShieldLoaderRunsLastWithItsFileName) {
    static std::string seen;
    static size_t itemsWhenCalled;
    seen.clear();
    // The lambda captures nothing and reports through the static locals; these outlive the test,
    // hence the clear above.
    GameSourceDatas::setShieldLoader([](const char* name) {
        seen = name;
        itemsWhenCalled = ItemData::getDatas().size();
    });
    installSampleWorld();
    GameSourceDatas::loadSourceDatas();
    // The hook is static too and would otherwise stay set for later loads.
    GameSourceDatas::setShieldLoader(nullptr);
    EXPECT_EQ(seen, "dat/shield.dat");
    EXPECT_EQ(itemsWhenCalled, 20u);
}

}  // namespace
}  // namespace datatest
