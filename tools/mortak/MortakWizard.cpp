#include "MortakWizard.h"

#include "CsvPage.h"
#include "FilePage.h"
#include "ImportPage.h"
#include "ListVar.h"
#include "MappingPage.h"
#include "PreviewPage.h"
#include "TargetPage.h"
#include "WizardText.h"

#include <QAbstractButton>
#include <QIcon>

// The resource of a static library is brought in by hand, outside any
// namespace as the macro needs.
static void InitMortakResource() { Q_INIT_RESOURCE(mortak); }

namespace dorvanel::mortak {
namespace {

// The wizard's own icon: rows flowing into the card file.
QIcon WindowIcon() {
  InitMortakResource();
  return QIcon(":/mortak/mortak.svg");
}

}  // namespace

TMortakWizard::TMortakWizard(const TSettingsFile& settings, const std::string& base, QWidget* parent)
    : QWizard(parent), types_(std::make_unique<ListVar>()) {
  setWindowTitle(U("Mortak - импорт в базу данных"));
  setWindowIcon(WindowIcon());
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnLastPage);
  const std::pair<WizardButton, const char*> buttons[] = {
      {BackButton, "< Назад"}, {NextButton, "Далее >"}, {CommitButton, "Импортировать"},
      {FinishButton, "Готово"}, {CancelButton, "Отмена"}, {CustomButton1, "< Назад"}};
  for (const auto& [which, caption] : buttons) {
    setButtonText(which, U(caption));
    button(which)->setAccessibleName(U(caption));
  }
  connect(this, &QWizard::customButtonClicked, this, [this](int which) {
    if (which == CustomButton1) back();  // after a failed import, to choose another database
  });
  setPage(kFilePage, new TFilePage(job_));
  setPage(kCsvPage, new TCsvPage(job_));
  setPage(kMappingPage, new TMappingPage(job_, *types_));
  setPage(kPreviewPage, new TPreviewPage(job_, *types_));
  setPage(kTargetPage, new TTargetPage(job_, base));
  setPage(kImportPage, new TImportPage(job_, settings));
  resize(720, 520);
}

// Defined here because the header only forward-declares ListVar, and unique_ptr needs the complete
// type to delete it.
TMortakWizard::~TMortakWizard() = default;

}  // namespace dorvanel::mortak
