// Table fixtures for the data tests: a package folder ("res://"), a documents folder
// ("vfs://docs/"), table files made with the table writer, and rows with a distinct value in
// every field, generated from the writer's schema.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Classes/data/GameSourceDatas.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"

namespace datatest {

class DataTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a table described in JSON under the package folder (or the documents' "Resources/").
    void writeTable(const std::string& json, bool toDocs = false);
    // The bytes of a table described in JSON.
    static std::string tableBytes(const std::string& json);
    void writeRes(const std::string& file, const std::string& bytes);
    void writeDocs(const std::string& file, const std::string& bytes);
    // Version file in the documents folder; selects the data root.
    void writeVersion(uint32_t v);

    // Copies the generated sample world into the package folder.
    void installSampleWorld();

    tw::test::TempDir m_res;
    tw::test::TempDir m_docs;
    tw::test::TempDir m_data;
};

// One row with a distinct value in every field of a table's schema. Lists get `listItems` items.
struct DistinctRow {
    std::string json;                             // the row as a JSON object
    std::map<std::string, unsigned long long> n;  // "field", "list[i].field", "attrs[3]" -> value
    std::map<std::string, std::string> s;         // string fields -> value
    unsigned long long u(const std::string& k) const;
    const std::string& str(const std::string& k) const;
};
DistinctRow distinctRow(const std::string& table, int listItems = 2, unsigned first = 1);

}  // namespace datatest
