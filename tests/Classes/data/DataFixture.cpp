/*
 * Sets up temporary package, documents and data folders for the data tests, fills them with
 * tables, and generates rows whose values can be checked field by field. SetUp points the host
 * platform at the folders before any table is read, and TearDown drops the shared table state
 * while the platform still stands. Table JSON passes through the schema-driven writer and lands
 * under either root. distinctRow() walks the same schema with Gen, building the JSON and the maps
 * from field path to value in step, so a test can write the row and compare what a loader made of
 * it.
 */
#include "tests/Classes/data/DataFixture.h"

#include <filesystem>

#include "framework/io/FileSystem.h"
#include "tools/datagen/Schema.h"
#include "tools/datagen/TableGen.h"

namespace datatest {

void DataTest::SetUp() {
    tw::platform::host::HostPlatform::Init(m_res.Path().c_str(), "", m_data.Path().c_str(),
                                           m_docs.Path().c_str());
    tw::RegisterDefaultProtocolProviders();
    // The tables are static and outlive a test, so each test starts by dropping them.
    GameSourceDatas::resetState();
    GameSourceDatas::readVersion();  // no version file: 18, the package folder
}

void DataTest::TearDown() {
    GameSourceDatas::resetState();
    tw::platform::host::HostPlatform::Finalize();
}

std::string DataTest::tableBytes(const std::string& json) {
    std::string bytes, err;
    EXPECT_TRUE(datagen::buildTable(json, bytes, err)) << err;
    return bytes;
}

void DataTest::writeTable(const std::string& json, bool toDocs) {
    std::string bytes, file, err;
    // A table that cannot be built ends the function here, so no half-made file is written. The
    // writer also supplies the file's name.
    ASSERT_TRUE(datagen::buildTable(json, bytes, file, err)) << err;
    if (toDocs)
        writeDocs("Resources/" + file, bytes);
    else
        writeRes(file, bytes);
}

void DataTest::writeRes(const std::string& file, const std::string& bytes) {
    tw::test::TempDir::WriteFile(m_res / file, bytes);
}

void DataTest::writeDocs(const std::string& file, const std::string& bytes) {
    tw::test::TempDir::WriteFile(m_docs / file, bytes);
}

void DataTest::writeVersion(uint32_t v) { writeDocs("version.dat", datagen::versionBytes(v)); }

void DataTest::installSampleWorld() {
    std::error_code ec;
    // Merges into an existing dat folder and replaces files of the same name, so a test's own
    // tables must be written after this call.
    std::filesystem::copy(
        KRO_SAMPLE_WORLD_DIR "/dat", m_res / "dat",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
}

unsigned long long DistinctRow::u(const std::string& k) const {
    auto it = n.find(k);
    EXPECT_NE(it, n.end()) << "no field " << k;
    // An unknown path fails the test but still returns 0, so the remaining fields are checked too.
    return it == n.end() ? 0 : it->second;
}

const std::string& DistinctRow::str(const std::string& k) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    auto it = s.find(k);
    EXPECT_NE(it, s.end()) << "no string field " << k;
    return it == s.end() ? none : it->second;
}

namespace {

// Writes one row as JSON and records each value under its path. `next` runs on through nested
// structs and lists, so neighbouring fields get different values.
struct Gen {
    DistinctRow& row;
    int items;
    unsigned next;

    std::string scalar(datagen::Kind k, const std::string& key) {
        if (k == datagen::Kind::Str) {
            std::string v = "t" + std::to_string(next++);
            row.s[key] = v;
            return "\"" + v + "\"";
        }
        unsigned long long v = next++;
        // Masked before it is stored, so the map holds what the file can hold: 300 becomes 44 in
        // both.
        if (k == datagen::Kind::U8) v &= 0xff;
        // With the counter at 3 this gives 1099511627779, which a reader of only four bytes would
        // cut back to 3.
        if (k == datagen::Kind::U64) v |= 1ull << 40;  // needs all 8 bytes
        row.n[key] = v;
        return std::to_string(v);
    }

    std::string element(const datagen::Field& f, const std::string& key) {
        // The dot joins the paths of nested fields, as in "chars[1].heroId".
        if (f.kind == datagen::Kind::Struct) return record(*datagen::findStruct(f.structName), key + ".");
        return scalar(f.kind, key);
    }

    std::string record(const datagen::StructDef& def, const std::string& prefix) {
        std::string out = "{";
        for (size_t i = 0; i < def.fields.size(); ++i) {
            const datagen::Field& f = def.fields[i];
            if (i) out += ", ";
            out += "\"" + f.name + "\": ";
            std::string key = prefix + f.name;
            if (f.fixed > 0 || f.list) {
                // A fixed array takes its length from the schema; an open list gets the number of
                // items the caller asked for.
                int count = f.fixed > 0 ? f.fixed : items;
                out += "[";
                for (int k = 0; k < count; ++k) {
                    if (k) out += ", ";
                    out += element(f, key + "[" + std::to_string(k) + "]");
                }
                out += "]";
            } else {
                out += element(f, key);
            }
        }
        return out + "}";
    }
};

}  // namespace

DistinctRow distinctRow(const std::string& table, int listItems, unsigned first) {
    DistinctRow row;
    const datagen::TableDef* t = datagen::findTable(table);
    EXPECT_NE(t, nullptr) << table;
    if (!t) return row;
    Gen g{row, listItems, first};
    row.json = g.record(*datagen::findStruct(t->row), "");
    return row;
}

}  // namespace datatest
