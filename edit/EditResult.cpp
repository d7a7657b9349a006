/*
 * Turns the store's verdict on a field into an EditResult, and an EditResult into the message for
 * the user.
 */
#include "EditResult.h"

#include "Cp1251Literal.h"
#include "TelBase.h"

namespace dorvanel {

// A fault without a case here would come out as Done, so a new FieldFault needs its own.
EditResult FieldResult(unsigned char code, std::string_view value) {
  switch (CheckField(code, value)) {
    case FieldFault::BadCode: return EditResult::BadCode;
    case FieldFault::BadValue: return EditResult::BadValue;
    case FieldFault::None: break;
  }
  return EditResult::Done;
}

std::string RefusalText(EditResult result) {
  switch (result) {
    case EditResult::BadCode:
      return "Код этого типа (0 или 31) недопустим в базе данных, поэтому поле не записано. "
             "Исправьте код в редакторе типов."_cp;
    case EditResult::BadValue:
      return "Значение содержит недопустимый символ (с кодом 0 или 31), поэтому оно не записано. "
             "Удалите этот символ из значения."_cp;
    case EditResult::NoRow:
      return "Строки, показанной в поле, больше нет в базе данных, поэтому текст не записан."_cp;
    case EditResult::Done:
    case EditResult::Ignored:
      break;
  }
  return {};
}

}  // namespace dorvanel
