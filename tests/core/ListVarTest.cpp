/*
 * Checks the table of types that ListVar loads from the catalog file: how records are cut, how
 * codes and names are looked up, and what happens when the file is missing. Constructing a ListVar
 * does the loading, so a test writes its catalog first and creates the view afterwards. The table
 * is shared by all live views, and the message sink and catalog path are global too, so a test
 * that sets one of these puts it back before it ends.
 */
#include "ListVar.h"

#include "Cp1251Literal.h"
#include "Errors.h"
#include "ExeFolder.h"
#include "TestCatalog.h"
#include "UserMessages.h"

#include <gtest/gtest.h>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

class ListVarTest : public CatalogTest {};

// Stands in for the user: it keeps each message for later checks and answers at once, so a test
// never waits on a dialog.
struct RecordingSink : UserMessages {
  MessageAnswer MessageBox(const std::string& text, const std::string& caption, MessageButtons buttons) override {
    shown.push_back({text, caption, buttons});
    return MessageAnswer::Cancel;
  }
  struct Box {
    std::string text, caption;
    MessageButtons buttons;
  };
  std::vector<Box> shown;
};

}  // namespace

// The ten extra bytes are too few for a record and must not count as a fourth type. Codes are
// joined without a separator, so the comma in the expected text is the third code itself.
TEST_F(ListVarTest, RecordsInFileOrderTrailingPartIgnored) {
  WriteCatalog(TypeRecord('A', "Alpha", "a", '1') + TypeRecord('B', "Beta", "b", '2') +
               TypeRecord(',', "Mail", "m", '3') + std::string(10, 'x'));
  ListVar types;
  ASSERT_EQ(types.TypeCount(), 3);
  EXPECT_EQ(types.CodeAt(1), 'B');
  EXPECT_EQ(types.NameAt(1), "Beta");
  EXPECT_EQ(types.ShortNameAt(1), "b");
  EXPECT_EQ(types.GroupAt(2), '3');
  EXPECT_EQ(types.AllCodes(), "AB,");
  EXPECT_EQ(types.AllNames(), "Alpha\r\nBeta\r\nMail\r\n");
  EXPECT_EQ(types.NamesOfGroup('2'), "Beta\r\n");
  EXPECT_EQ(types.NamesOfGroup('9'), "");
}

// The length bytes claim 200 and 255 where the fields hold 50 and 20 characters. Taken literally,
// a name would run on into the fields behind it.
TEST_F(ListVarTest, LengthBytesAboveTheFieldSizeAreClamped) {
  WriteCatalog(TypeRecord('A', std::string(50, 'n'), std::string(20, 's'), '1', 200, 255));
  ListVar types;
  EXPECT_EQ(types.NameAt(0), std::string(50, 'n'));
  EXPECT_EQ(types.ShortNameAt(0), std::string(20, 's'));
  EXPECT_EQ(types.GroupAt(0), '1');
}

// Code A occurs twice and resolves to record 0, and the name in record 4 is hidden by record 0
// because case is ignored. The asked name is trimmed but the stored one is not, so the record with
// a trailing blank is found by neither spelling.
TEST_F(ListVarTest, LookupsUseTheFirstMatch) {
  WriteCatalog(TypeRecord('A', "First", "f1", '1') + TypeRecord('A', "Second", "f2", '2') +
               TypeRecord('B', "Факс"_cp, "fx", '2') +
               TypeRecord('C', "Trailing ", "t", '3') + TypeRecord('D', "first", "f3", '3'));
  ListVar types;
  EXPECT_EQ(types.NameOf('A'), "First");
  EXPECT_EQ(types.ShortNameOf('A'), "f1");
  EXPECT_EQ(types.GroupOf('A'), '1');
  EXPECT_EQ(types.NameOf('Z'), "");
  EXPECT_EQ(types.ShortNameOf('Z'), "");
  EXPECT_EQ(types.GroupOf('Z'), '\0');

  struct Case { std::string asked; int index; };
  const Case cases[] = {
      {"First", 0}, {"  fIRST\t", 0}, {"second", 1},
      {"фАкС"_cp, 2},  // Cyrillic letters compare without case
      {"Trailing ", -1}, {"Trailing", -1}, {"Nothing", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(types.IndexOfName(c.asked), c.index) << c.asked;
    // The expected values come from the record found by name, not from a second lookup by code:
    // "second" gives code A with group 2, although GroupOf for A gives 1.
    EXPECT_EQ(types.CodeOfName(c.asked), c.index < 0 ? 0 : types.CodeAt(c.index)) << c.asked;
    EXPECT_EQ(types.GroupOfName(c.asked), c.index < 0 ? '\0' : types.GroupAt(c.index)) << c.asked;
  }
}

TEST_F(ListVarTest, OneTableSharedByAllViewsAndEmptiedWithTheLast) {
  WriteCatalog(TypeRecord('A', "Alpha", "a", '1'));
  auto first = std::make_unique<ListVar>();
  // The file changes while the first view is alive, so the count of 2 seen through that view later
  // must come from the load made for the second.
  WriteCatalog(TypeRecord('A', "Alpha", "a", '1') + TypeRecord('B', "Beta", "b", '1'));
  auto second = std::make_unique<ListVar>();
  EXPECT_EQ(first->TypeCount(), 2);  // the second load replaced the one table
  first.reset();                     // a store closed after the next one opened
  EXPECT_EQ(second->TypeCount(), 2);
  second.reset();
  EXPECT_EQ(ListVar().TypeCount(), 2);  // reloaded from the file
}

// No catalog is written here, so the load finds no file.
TEST_F(ListVarTest, MissingFileShowsTheMessageThenThrows) {
  RecordingSink sink;
  SetUserMessages(&sink);
  EXPECT_THROW(ListVar(), EInOutError);
  // The sink is a local object and must be unregistered before it goes out of scope. This also
  // sets up the later load without a sink.
  SetUserMessages(nullptr);
  ASSERT_EQ(sink.shown.size(), 1u);
  const std::string expectedStart =
      "Ненайден файл \"LV\"\n"_cp
      "Текущий каталог\n"_cp;
  // The folder it was looked for in follows, whatever the current folder is.
  EXPECT_EQ(sink.shown[0].text, expectedStart + std::filesystem::path(folder_.Folder()).parent_path().string());
  EXPECT_EQ(sink.shown[0].caption, "Ошибка"_cp);
  EXPECT_EQ(sink.shown[0].buttons, MessageButtons::OkCancel);
  EXPECT_THROW(ListVar(), EInOutError);  // without a sink nothing is shown
  EXPECT_EQ(sink.shown.size(), 1u);
}

TEST(CatalogPath, NextToTheExecutableUnlessSet) {
  // The name is appended without a separator, so ExeFolder has to end with one.
  EXPECT_EQ(CatalogPath(), ExeFolder() + "LV");
  EXPECT_TRUE(std::filesystem::exists(ExeFolder() + "core_tests"));
  SetCatalogPath("/somewhere/LV");
  EXPECT_EQ(CatalogPath(), "/somewhere/LV");
  // The path is global and would otherwise stay set for tests that run later in this process.
  SetCatalogPath("");
}
