/*
 * Lets the caller leave a database only once its changed rows are saved or knowingly given up.
 */
#include "UnsavedRows.h"

#include "OpenDatabase.h"
#include "Dialogs.h"
#include "TelBase.h"

namespace dorvanel {

bool OfferToSaveRows(TOpenDatabase& db, QWidget* parent, TDialogs& dialogs) {
  const TTelBase* rows = db.LoadedRows();
  if (!rows || !rows->Changed() || db.ReadOnly()) return true;
  switch (dialogs.Message(parent, QString::fromUtf8("Сохранить изменения в базе данных?"), ApplicationTitle(),
                          MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes: return db.SaveRows();
    case MessageAnswer::Cancel: return false;
    // "Нет" lets the caller go on; the changes are neither written nor cleared here.
    default: return true;
  }
}

}  // namespace dorvanel
