#pragma once
// The question asked before the open database is left (the program closed,
// the database closed, another one opened or created) while its rows hold
// changes not saved.

class QWidget;

namespace dorvanel {

class TDialogs;
class TOpenDatabase;

// Asks whether to save the changed rows of the open database `db`; true when the
// caller may go on: nothing to ask, "Нет", or "Да" and the rows written.
// False on "Отмена" or when the save was declined. A failed save throws as
// SaveRows does, so the caller stops and the rows stay in memory. A read-only
// database is not asked about: nothing of it can be saved.
bool OfferToSaveRows(TOpenDatabase& db, QWidget* parent, TDialogs& dialogs);

}  // namespace dorvanel
