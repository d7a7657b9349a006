/*
 * Checks how TDataColor keeps a name colour and a value colour for each catalogue type, and how
 * the pair survives a trip through an ini section. Each test builds its colours from an in-memory
 * TMemIni and the fixture's catalogue, then reads them back by name or by type code.
 */
#include "DataColor.h"

#include "QtText.h"
#include "QtTestApp.h"
#include "core/TestCatalog.h"

#include <QApplication>

namespace dorvanel {
namespace {

class DataColorTest : public test::CatalogTest {
 protected:
  // Made before types_ refers to it: members are set in their order.
  std::unique_ptr<ListVar> MakeCatalog() {
    WriteCatalog(test::SmallCatalog());
    return std::make_unique<ListVar>();
  }
  std::unique_ptr<ListVar> catalog_ = MakeCatalog();
  const ListVar& types_ = *catalog_;
  const std::string section_ = Cp("показ_цвета");
};

TEST_F(DataColorTest, MissingSectionGivesWindowTextNamesAndBlackValues) {
  TDataColor colors(TMemIni{}, types_);
  ASSERT_EQ(colors.Entries().size(), 5u);
  for (const TArColor& entry : colors.Entries()) {
    EXPECT_EQ(entry.NameColor, 0xFF000008u);
    EXPECT_EQ(entry.ValueColor, 0xFFFFFFFFu);
  }
  // A reset differs from loading an empty ini: the value colour goes from 0xFFFFFFFF to
  // 0xFF000008.
  colors.ResetColors();
  EXPECT_EQ(colors.ColorOfName("Beta").ValueColor, 0xFF000008u);
}

TEST_F(DataColorTest, StoredFormRoundTrips) {
  TDataColor colors(TMemIni{}, types_);
  colors.SetNameColor("Beta", 0x000000FF);
  colors.SetValueColor("Beta", 0x00FF0000);
  TMemIni ini;
  // Seeded so that the save must drop keys naming no type.
  ini.WriteString(section_, "stale", "1");
  colors.SaveColors(ini);
  // One decimal number holds both colours, value in the high 32 bits: 0x00FF0000 * 2^32 + 0xFF.
  EXPECT_EQ(ini.ReadString(section_, "Beta", ""), "71776119061217535");
  EXPECT_FALSE(ini.ValueExists(section_, "stale"));
  EXPECT_EQ(ini.KeyNames(section_).front(), "Alpha");  // catalogue order

  TDataColor back(ini, types_);
  EXPECT_EQ(back.ColorOfType('B').NameColor, 0x000000FFu);
  EXPECT_EQ(back.ColorOfType('B').ValueColor, 0x00FF0000u);
}

TEST_F(DataColorTest, UnknownNamesAndBadValuesFallBackToDefaults) {
  TMemIni ini;
  // Not a number, so Alpha loads as if its key were absent.
  ini.WriteString(section_, "Alpha", "red");
  TDataColor colors(ini, types_);
  EXPECT_EQ(colors.ColorOfName("Alpha").ValueColor, 0xFFFFFFFFu);
  colors.SetNameColor("alpha", 0x123456);  // names compare exactly
  EXPECT_EQ(colors.ColorOfName("Alpha").NameColor, 0xFF000008u);
  EXPECT_EQ(colors.ColorOfName("Nothing").NameColor, 0xFF000008u);
  EXPECT_EQ(colors.ColorOfType('Z').ValueColor, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace dorvanel
