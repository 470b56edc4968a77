// Pending store orders: the file's bytes against Python's struct, the resend at game entry, a
// damaged file, over-long purchase data and the acknowledgement.
#include "Classes/app/net/AppstoreRechargeOrders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/data/DataFixture.h"
#include "tests/support/PythonStruct.h"

namespace {

using Command = tw::Kro::KroGameServerAppstoreRechargeFinishCommand;

// The copy takes the length explicitly, so a zero byte inside the text does not cut it short.
std::string str(const tw::String& s) { return std::string(s.c_str(), s.Length()); }

// Fixture that gives each test a data folder, a shell that records what is sent, and one order
// holder. The helpers look at the results from outside the holder: the raw bytes of the order
// file, and the sent commands as text.
class Orders : public datatest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        // The order file's name starts with the player id, so this number and the name in file()
        // must change together.
        shell.info.playerId = 42;
    }
    std::filesystem::path file() const { return m_data / "42_order.dat"; }
    // A missing file also reads as an empty string, so tests that care about the difference ask
    // the file system whether the file exists.
    std::string readFile() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const std::string& bytes) { tw::test::TempDir::WriteFile(file(), bytes); }
    // Evaluates a Python expression that yields bytes. A failed evaluation is reported with the
    // expression and the test runs on, as a function that returns a value cannot use ASSERT.
    static std::string python(const std::string& expr) {
        bool ok = false;
        kro_test::ByteList b = kro_test::PythonBytes(expr, &ok);
        EXPECT_TRUE(ok) << expr;
        return std::string(b.begin(), b.end());
    }
    // "order id=purchase data" of each sent command, in order.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& c : shell.sent) {
            // A command of another type becomes "?" instead of being skipped, so an unexpected
            // send breaks the comparison.
            auto* cmd = dynamic_cast<Command*>(c.Get());
            out.push_back(cmd ? str(cmd->text2) + "=" + str(cmd->text1) : "?");
        }
        return out;
    }

    apptest::RecordingShell shell;
    AppstoreRechargeOrders orders;
};

// The order file as Python's struct writes it: magic, u16 count, then (id, data) strings.
const char* kEntry = "struct.pack('<H', len({0})) + {0}";
// Puts the expression into both places of the template, the length and the content. entry("b'a'")
// gives struct.pack('<H', len(b'a')) + b'a', which packs to 01 00 61. The argument must be a bytes
// expression, because the length counts bytes and not characters; that is why the Chinese text is
// passed with encode().
std::string entry(const std::string& a) {
    std::string e = kEntry;
    std::string out;
    for (size_t i = 0; i < e.size(); ++i) {
        if (e.compare(i, 3, "{0}") == 0) {
            out += a;
            // The loop's own step skips the third character of the placeholder.
            i += 2;
        } else {
            out += e[i];
        }
    }
    return out;
}

// The orders are handed over as b, then a, but the file holds them sorted by id, while the sends
// keep the order of the calls.
TEST_F(Orders, FileBytesAreWhatPythonPacks) {
    EXPECT_TRUE(orders.onReqAppstoreRechargeFinish("receipt-b", "b"));
    EXPECT_TRUE(orders.onReqAppstoreRechargeFinish("收据-a", "a"));
    const std::string expected =
        python("struct.pack('<IH', 0x00789ED0, 2) + " + entry("b'a'") + " + " + entry("'收据-a'.encode()") +
               " + " + entry("b'b'") + " + " + entry("b'receipt-b'"));
    EXPECT_EQ(readFile(), expected);
    // The head spelled out by hand: four magic bytes with the lowest first, the count 2, the id
    // length 1 and the letter a. The literal contains zero bytes, so its size of 9 has to be
    // given.
    EXPECT_EQ(expected.substr(0, 9), std::string("\xD0\x9E\x78\x00\x02\x00\x01\x00\x61", 9));
    EXPECT_EQ(sent(), (std::vector<std::string>{"b=receipt-b", "a=收据-a"}));
    EXPECT_EQ(shell.delays, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(shell.sent[0]->GetRequestCode(), tw::Kro::GET_APPSTORE_RECHARGE_FINISH_REQ);

    // Read back by a fresh holder.
    AppstoreRechargeOrders again;
    EXPECT_TRUE(again.loadAppstoreRechargeOrder());
    EXPECT_EQ(again.getLoadedOrders(),
              (std::map<std::string, std::string>{{"a", "收据-a"}, {"b", "receipt-b"}}));
    // Loading fills only the loaded orders; the pending ones are a separate map.
    EXPECT_TRUE(again.getPendingOrders().empty());
}

TEST_F(Orders, AnOrderAlreadyPendingIsSentAgainButNotRewritten) {
    orders.onReqAppstoreRechargeFinish("first", "x");
    // With the file gone, a second write would show up as a new file.
    std::filesystem::remove(file());
    orders.onReqAppstoreRechargeFinish("second", "x");
    EXPECT_FALSE(std::filesystem::exists(file()));  // no second write
    EXPECT_EQ(sent(), (std::vector<std::string>{"x=first", "x=second"}));
    // The second command carried the new purchase data, yet the pending entry keeps the data it
    // was first stored with.
    EXPECT_EQ(orders.getPendingOrders().at("x"), "first");
}

TEST_F(Orders, ResendAtGameEntryWritesEveryOrderBeforeSendingAny) {
    const std::string bytes =
        python("struct.pack('<IH', 0x00789ED0, 3) + " + entry("b'o1'") + " + " + entry("b'd1'") + " + " +
               entry("b'o2'") + " + " + entry("b'd2'") + " + " + entry("b'o3'") + " + " + entry("b'd3'"));
    writeFile(bytes);
    std::vector<std::string> fileAtSend;
    // The hook runs during each send and takes the file's content at that moment, which a check
    // after checkOrder() could not see.
    shell.onSend = [&](const tw::Ref<tw::Kro::KroGameServerCommand>&) { fileAtSend.push_back(readFile()); };
    orders.checkOrder();
    EXPECT_EQ(sent(), (std::vector<std::string>{"o1=d1", "o2=d2", "o3=d3"}));
    // Every send finds the whole file in place, never one holding only the first orders.
    ASSERT_EQ(fileAtSend.size(), 3u);
    for (const std::string& f : fileAtSend) EXPECT_EQ(f, bytes);
    EXPECT_EQ(orders.getPendingOrders().size(), 3u);
    // The next entry forgets what was pending and reads the file again.
    shell.sent.clear();
    // The hook is dropped before the second entry, so the snapshots stay those of the first.
    shell.onSend = nullptr;
    orders.checkOrder();
    EXPECT_EQ(sent().size(), 3u);
}

// Each row writes a file, runs the game entry and compares what was sent. One holder serves all
// rows, so a row also fails if orders of the row before are carried over.
TEST_F(Orders, DamagedFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        // An empty list also means that the file must keep its bytes.
        std::vector<std::string> sentAfter;
    };
    const std::string head3 = "struct.pack('<IH', 0x00789ED0, 3) + ";
    const std::string two =
        entry("b'a'") + " + " + entry("b'1'") + " + " + entry("b'b'") + " + " + entry("b'2'");
    // The order matters: cases[] below picks these results by index. In the first, a length of 5
    // is followed by only two bytes; in the second, a length of 9 by one; the fourth ends after
    // half a length field.
    const std::vector<std::string> exprs = {
        head3 + two + " + " + entry("b'c'") + " + b'\\x05\\x00ab'",
        head3 + two + " + b'\\x09\\x00c'",
        head3 + two,
        head3 + entry("b'a'") + " + " + entry("b'1'") + " + b'\\x01'",
        "struct.pack('<IH', 0x00789ED1, 1) + " + entry("b'a'") + " + " + entry("b'1'"),
        "struct.pack('<I', 0x00789ED0)",
        "b''",
        "struct.pack('<IH', 0x00789ED0, 65535)",
    };
    bool ok = false;
    const std::vector<kro_test::ByteList> b = kro_test::PythonBytesList(exprs, &ok);
    ASSERT_TRUE(ok);
    auto bytes = [&](size_t i) { return std::string(b[i].begin(), b[i].end()); };
    const Case cases[] = {
        // The count says 3, two entries are whole: they stay, the cut one is dropped.
        {"cut inside the third purchase data", bytes(0), {"a=1", "b=2"}},
        {"cut inside the third order id", bytes(1), {"a=1", "b=2"}},
        {"count larger than the entries", bytes(2), {"a=1", "b=2"}},
        {"cut inside the second entry", bytes(3), {"a=1"}},
        {"wrong magic", bytes(4), {}},
        {"shorter than the head", bytes(5), {}},
        {"empty", bytes(6), {}},
        {"a huge count with nothing behind it", bytes(7), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.bytes);
        shell.sent.clear();
        orders.checkOrder();
        EXPECT_EQ(sent(), c.sentAfter);
        if (c.sentAfter.empty()) {
            EXPECT_EQ(readFile(), c.bytes);  // nothing loaded: the file is left as it was
        } else {
            // A fresh holder reads the file, so the count comes from the disk and not from the
            // memory of the holder under test.
            AppstoreRechargeOrders reread;  // rewritten whole with the complete entries
            reread.loadAppstoreRechargeOrder();
            EXPECT_EQ(reread.getLoadedOrders().size(), c.sentAfter.size());
        }
    }
    std::filesystem::remove(file());
    shell.sent.clear();
    orders.checkOrder();  // no file: nothing
    EXPECT_TRUE(shell.sent.empty());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Lengths are stored as u16, so 65535 bytes is the longest string that fits. 65536 bytes of data
// or an id of 70000 is refused before anything is sent, kept or written.
TEST_F(Orders, PurchaseDataThatCannotBeStoredIsRefused) {
    EXPECT_FALSE(orders.onReqAppstoreRechargeFinish(std::string(65536, 'p'), "big"));
    EXPECT_FALSE(orders.onReqAppstoreRechargeFinish("p", std::string(70000, 'o')));
    EXPECT_TRUE(shell.sent.empty());
    EXPECT_TRUE(orders.getPendingOrders().empty());
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(orders.onReqAppstoreRechargeFinish(std::string(65535, 'p'), "max"));
    AppstoreRechargeOrders reread;
    reread.loadAppstoreRechargeOrder();
    EXPECT_EQ(reread.getLoadedOrders().at("max").size(), 65535u);
}

TEST_F(Orders, AcknowledgementRemovesTheOrder) {
    orders.onReqAppstoreRechargeFinish("d1", "o1");
    orders.onReqAppstoreRechargeFinish("d2", "o2");
    tw::Kro::KroNetworkServiceEvent reply(tw::Kro::KroNetworkServiceEvent::EventTypeAppstoreRechargeFinish);
    // The reply carries the command it answers, and the order to remove is found through it; here
    // that is o1.
    reply.payload = shell.sent[0];
    reply.result = -2;  // refused: stays pending
    orders.onResAppstoreRechargeFinish(reply);
    EXPECT_EQ(orders.getPendingOrders().size(), 2u);
    reply.result = 0;
    orders.onResAppstoreRechargeFinish(reply);
    EXPECT_EQ(orders.getPendingOrders().count("o1"), 0u);
    orders.onResAppstoreRechargeFinish(reply);  // a second reply removes nothing more
    EXPECT_EQ(orders.getPendingOrders().size(), 1u);
    tw::Kro::KroNetworkServiceEvent bare(tw::Kro::KroNetworkServiceEvent::EventTypeAppstoreRechargeFinish);
    orders.onResAppstoreRechargeFinish(bare);  // no command: nothing
    EXPECT_EQ(orders.getPendingOrders().size(), 1u);
    // The removal must reach the file too, or the next game entry would send o1 again.
    AppstoreRechargeOrders reread;
    reread.loadAppstoreRechargeOrder();
    EXPECT_EQ(reread.getLoadedOrders(), (std::map<std::string, std::string>{{"o2", "d2"}}));
}

// A failed save does not fail the request: the order stays pending and is sent, and only
// saveAppstoreRechargeOrder() itself reports the failure.
TEST_F(Orders, AFailedWriteKeepsWhatIsThereAndTheOrdersInMemory) {
    // A directory where the file belongs: the replacement cannot be renamed over it.
    std::filesystem::create_directory(file());
    EXPECT_TRUE(orders.onReqAppstoreRechargeFinish("d1", "o1"));
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    EXPECT_EQ(orders.getPendingOrders().size(), 1u);
    EXPECT_EQ(shell.sent.size(), 1u);  // the confirmation still goes out
    EXPECT_FALSE(orders.saveAppstoreRechargeOrder());
    size_t entries = 0;
    // Counts everything in the data folder except the blocking directory.
    for (const auto& e : std::filesystem::directory_iterator(m_data.Path())) entries += e.path() != file();
    EXPECT_EQ(entries, 0u);  // no temporary file left beside it
}

}  // namespace
