// dorvanel-tool duplicates, run as a user runs it: the tool is copied into a
// fresh folder with the shipped catalogue (and, where a test needs it,
// KVELT.ini), so it finds them next to itself.
#include "RunTool.h"

#include "DedupStore.h"

#include "Archive.h"
#include "Cp1251Literal.h"
#include "DismissedGroups.h"
#include "DuplicateFinder.h"
#include "OpenDatabase.h"
#include "Startup.h"
#include "TelBase.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

class ToolDuplicatesTest : public ToolTest {
 protected:
  ToolDuplicatesTest() {
    std::filesystem::copy_file(DORVANEL_TOOL, tool_);
    std::filesystem::copy_file(DORVANEL_SHIPPED_LV, Path("LV"));
  }

  // A database of rows in UTF-8, fields separated by "|", each its code and
  // value (DedupStore.h); with a DEDUP entry when one is given.
  void MakeBase(const std::vector<std::string>& rows, const std::string& dismissed = "") {
    store_.SetRowCount(0);
    for (const std::string& row : rows) AddRow(store_, row);
    TArchive zip;
    zip.SetFileName(db_);
    zip.Open();
    if (!dismissed.empty()) zip.Add(dedup::kDismissedEntry, dismissed);
    zip.SetPassword(kDefaultArchivePassword);
    zip.Add(kBaseEntry, store_.SaveToStream());
    zip.Close();
  }
  ToolRun Tool(const std::vector<std::string>& args) { return RunProgram(tool_, args); }

  const std::string tool_ = Path("dorvanel-tool");
  const std::string db_ = Path("base.alz");
  ShippedCatalogue catalogue_;  // before the store is made
  // The rows of the last database made, for their fingerprints.
  TTelBase store_;
};

const std::vector<std::string> kRows = {
    "\"Иванов|*Иван|18 (495) 123-45-67",           // 1
    "\"Петров|*Пётр|1+74951234567",                 // 2: the same number, another name
    "\"иванов|*иван|4+7 495 123 45 67|,ivan@example.org",  // 3
    "\"Сидоров|*Олег|-ООО «Вектор»",                // 4
    "\"Сидоров|*Олег|-ООО Вектор|5Тверь",           // 5
    "",                                              // 6
};

TEST_F(ToolDuplicatesTest, ListsGroupsWithTheirReasonsAsLinesOrJson) {
  MakeBase(kRows);
  ToolRun lines = Tool({"duplicates", db_});
  ASSERT_EQ(lines.exit, 0) << lines.err;
  EXPECT_EQ(lines.out, "1 3: телефон\n4 5: имя + организация\n");
  ToolRun json = Tool({"duplicates", db_, "--json"});
  ASSERT_EQ(json.exit, 0) << json.err;
  EXPECT_EQ(json.out,
            "[\n {\"rows\": [1, 3], \"reasons\": [\"телефон\"]},\n"
            " {\"rows\": [4, 5], \"reasons\": [\"имя + организация\"]}\n]\n");
}

TEST_F(ToolDuplicatesTest, MergesEveryGroupKeepingEveryValueAndSaves) {
  MakeBase(kRows);
  ToolRun merge = Tool({"duplicates", db_, "--merge"});
  ASSERT_EQ(merge.exit, 0) << merge.err;
  EXPECT_EQ(merge.out, "Объединено строк: 2, групп: 2\n");
  ToolRun dump = Tool({"dump", db_});
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(dump.out,
            "\"Иванов\t*Иван\t18 (495) 123-45-67\t4+7 495 123 45 67\t,ivan@example.org\n"
            "\"Петров\t*Пётр\t1+74951234567\n"
            "\"Сидоров\t*Олег\t-ООО «Вектор»\t5Тверь\n"
            "\n");
  EXPECT_EQ(Tool({"duplicates", db_}).out, "");
}

TEST_F(ToolDuplicatesTest, LeavesOutGroupsSaidToBeNoDuplicates) {
  MakeBase(kRows);
  const dedup::TDuplicateGroup sidorov{{3, 4}, 0};
  MakeBase(kRows, dedup::TDismissedGroups::Adding("", sidorov, store_));
  EXPECT_EQ(Tool({"duplicates", db_}).out, "1 3: телефон\n");
}

TEST_F(ToolDuplicatesTest, ReadsNumbersInTheRegionOfTheSettings) {
  MakeBase({"\"Smith|*John|1(650) 253-0000", "\"Smith|*John|1+1 650 253 0000"});
  EXPECT_EQ(Tool({"duplicates", db_}).out, "");
  WriteFile(Path("KVELT.ini"), "[параметры]\r\nPhoneRegion=US\r\n"_cp);
  EXPECT_EQ(Tool({"duplicates", db_}).out, "1 2: телефон\n");
}

TEST_F(ToolDuplicatesTest, RefusesWhatIsNoDatabase) {
  ToolRun run = Tool({"duplicates", Path("missing.alz")});
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.err.find("нет базы данных"), std::string::npos) << run.err;
}

}  // namespace
