/*
 * Builds a complete main window for one test in a temporary folder of its own, and takes it down
 * again. The constructor prepares the folder and catalogue before it opens the settings, the
 * database and the form. Database files are written and trusted through the helpers, and menu
 * commands run with the answers queued in dialogs_ in place of a user.
 */
#include "WindowFixture.h"

#include "Cp1251.h"
#include "ExeFolder.h"
#include "Program.h"
#include "ScriptHost.h"
#include "Startup.h"
#include "TelBase.h"
#include "Trust.h"
#include "UserMessages.h"
#include "core/TestCatalog.h"
#include "core/TestDatabase.h"

#include <QMenu>
#include <QTest>

#include <unistd.h>

namespace dorvanel::test {
namespace {

// Dereferences the conversion result, so the text must be expressible in CP1251.
std::string Win(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

// The types the window tests use, with the codes of the shipped catalogue.
std::string Catalog() {
  return TypeRecord('"', Win("Фамилия"), Win("Фам."), '1') + TypeRecord('*', Win("Имя"), Win("Имя"), '1') +
         TypeRecord('-', Win("Организация"), Win("Орг."), '1') +
         TypeRecord('1', Win("Телефон рабочий"), Win("Тел.раб."), '1') +
         TypeRecord(',', Win("Электронная почта"), "E-mail", '1') +
         TypeRecord('0', Win("Примечание"), Win("Прим."), '2');
}

}  // namespace

WindowTest::WindowTest()
    : folder_(std::filesystem::temp_directory_path() /
              ("dorvanel-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
  // Process ids get reused, so a folder of that name may be left from an earlier run.
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  SetExeFolder(folder_.string());
  SetCatalogPath("");
  std::ofstream((folder_ / "LV").string(), std::ios::binary) << Catalog();
  OpenProgramSettings(settings_);
  db_ = std::make_unique<TOpenDatabase>(settings_);
  StartScripts();
  form_ = std::make_unique<TMainForm>(dialogs_, *db_);
  SetUserMessages(form_.get());
  SetScriptHost(form_.get());
  form_->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
}

WindowTest::~WindowTest() {
  // Ends the write block first, or remove_all below could not empty that folder.
  readOnly_.reset();
  db_->Close();
  // Both hooks point at the form, so they are cleared before it is destroyed.
  SetScriptHost(nullptr);
  SetUserMessages(nullptr);
  form_.reset();
  StopScripts();
  std::filesystem::remove_all(folder_);
}

std::string WindowTest::MakeDatabase(const std::string& name, const std::vector<Fields>& rows,
                                     const std::string& picture) {
  std::string path = (folder_ / name).string();
  TTelBase store;
  for (const Fields& fields : rows) {
    int row = store.AddRow();
    // The cast keeps a code above 127 from turning negative where char is signed.
    for (const auto& [code, value] : fields) store.AddField(row, static_cast<unsigned char>(code), Win(value));
  }
  WriteDatabase(path, store, settings_, picture);
  Trust(path);
  return path;
}

void WindowTest::Trust(const std::string& path) {
  TOpenDatabase file(settings_);
  file.UseFile(path);
  ASSERT_TRUE(RecordTrust(settings_, path, TrustFingerprint(file), TTrust::Allowed));
}

std::string WindowTest::MakeReadOnlyDatabase(const std::vector<Fields>& rows) {
  const std::filesystem::path folder = folder_ / "readonly";
  std::filesystem::create_directory(folder);
  std::string path = MakeDatabase("readonly/a.alz", rows);
  // Set only once the file is written, since after this the folder refuses writes.
  readOnly_.emplace(folder.string(), folder_.string());
  return path;
}

void WindowTest::OpenThroughMenu(const std::string& path) {
  // The answer must be queued before the command runs, because an empty queue counts as cancelled.
  dialogs_.files.push_back(QString::fromStdString(path));
  Trigger("N2");
}

void WindowTest::Trigger(const char* command) {
  QAction* action = form_->Command(command);
  ASSERT_NE(action, nullptr) << command;
  action->trigger();
}

void WindowTest::PopUp(QMenu* menu) {
  menu->popup(form_->mapToGlobal(QPoint(10, 10)));
  menu->close();
}

}  // namespace dorvanel::test
