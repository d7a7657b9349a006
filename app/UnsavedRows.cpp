/*
 * Asks about unsaved rows and turns the answer into leave to go on; on Yes that is the result of
 * SaveRows, and an answer other than Yes or Cancel discards nothing here.
 */
#include "UnsavedRows.h"

#include "BaseFile.h"
#include "Dialogs.h"
#include "TelBase.h"

namespace dorvanel {

bool OfferToSaveRows(QWidget* parent, TDialogs& dialogs) {
  if (!CurrentBase || !CurrentBase->Loaded() || !CurrentBase->Changed() || BaseReadOnly()) return true;
  switch (dialogs.Message(parent, QString::fromUtf8("Сохранить изменения в базе данных?"), ApplicationTitle(),
                          MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes: return SaveRows();
    case MessageAnswer::Cancel: return false;
    default: return true;
  }
}

}  // namespace dorvanel
