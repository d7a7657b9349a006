#pragma once
// A configuration panel in a window of its own over a small database: the
// catalogue A "Alpha", B "Beta", C "Gamma", "," "E-mail", "!" "Fax", and
// message boxes recorded instead of shown.

#include "OpenDatabase.h"
#include "QtTestApp.h"
#include "Scins.h"
#include "SettingsFile.h"
#include "TelBase.h"
#include "UserMessages.h"
#include "core/TestCatalog.h"
#include "core/TestDatabase.h"

#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorvanel::test {

class RecordedMessages : public UserMessages {
 public:
  MessageAnswer MessageBox(const std::string& text, const std::string& caption, MessageButtons) override {
    boxes.emplace_back(text, caption);
    return MessageAnswer::Ok;
  }
  std::vector<std::pair<std::string, std::string>> boxes;  // (text, caption)
};

using Row = std::vector<std::pair<char, std::string>>;

class PanelTest : public CatalogTest {
 protected:
  PanelTest() {
    WriteCatalog(SmallCatalog());
    settings_.Open(folder_.Path("KVELT.ini"));
    SetUserMessages(&messages_);
    window_.resize(400, 200);
    panel_ = new TScins(&window_);
    panel_->SetDatabase(&db_);
    panel_->setGeometry(0, 0, 400, 200);
    panel_->SetXGrid(4);
    panel_->SetYGrid(4);
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    TScins::SetInsertionPoint({0, 0});
  }
  ~PanelTest() override { SetUserMessages(nullptr); }

  // The panel's database: a file holding `rows`, opened.
  void OpenRows(const std::vector<Row>& rows) {
    TTelBase made;
    for (const Row& fields : rows) {
      int r = made.AddRow();
      for (const auto& [code, value] : fields) made.AddField(r, static_cast<unsigned char>(code), value);
    }
    WriteDatabase(folder_.Path("panel.alz"), made, settings_);
    db_.Open(folder_.Path("panel.alz"));
  }
  TTelBase& Rows() const { return *db_.Rows(); }

  // A new control of `kind` at `at`.
  template <class T>
  T* Add(int kind, QPoint at) {
    TScins::SetInsertionPoint(at);
    int index = panel_->CreateControl(kind);
    return static_cast<T*>(panel_->Components()[static_cast<std::size_t>(index)]);
  }

  QApplication& app_ = TestApp();
  RecordedMessages messages_;
  TSettingsFile settings_;
  TOpenDatabase db_{settings_};
  QWidget window_;
  TScins* panel_;
};

}  // namespace dorvanel::test
