#pragma once
// The window's step of the trust rule (Trust.h): before the open database
// runs one of its scripts or starts one of its programs, the user is asked
// once whether to let it, and the answer is kept in the settings. A database
// the window made, and the demo database the build or installation put
// beside the program, are trusted without a question; so are the built-in
// scripts, which the caller passes without asking.

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace dorvanel {

class TDialogs;
class TOpenDatabase;

// The question and its buttons, in this order.
extern const char* const kTrustQuestion;
extern const char* const kTrustButtons[3];  // Разрешить, Только в этот раз, Запретить

class TTrustGate {
 public:
  TTrustGate(TOpenDatabase& db, TDialogs& dialogs, QWidget& window);

  // Whether the open database may run its scripts and programs now: asked
  // the first time for its fingerprint. "Разрешить" and "Запретить" are
  // recorded, "Только в этот раз" lasts while the database stays open;
  // Enter and Escape give "Запретить"; no answer at all runs nothing and
  // asks again next time.
  bool Allows();

  // The database has just opened (or its configuration loaded): what it can
  // run is read again.
  void Opened();
  // The database has closed: an answer for this time only ends.
  void Closed();
  // The window itself wrote the database's scripts or programs (a
  // configuration or the parameters): a trusted database stays trusted with
  // what it now holds.
  void Renew();
  // The window made this database: it is trusted.
  void TrustMade();

 private:
  std::string Path() const;
  bool IsDemo() const;
  bool Trusted() const;
  // Whether "Только в этот раз" or an answer the settings could not keep
  // stands for what the database can run now.
  bool AnsweredForNow() const { return forNow_ && forNow_->first == fingerprint_; }
  // Allowed or Refused for the current fingerprint: recorded, or for this
  // time when the settings cannot keep it.
  void Keep(bool allowed);

  TOpenDatabase& db_;
  TDialogs& dialogs_;
  QWidget& window_;
  std::string fingerprint_;  // of the open database, read when it opened
  // An answer that lasts while the database is open, for this fingerprint.
  std::optional<std::pair<std::string, bool>> forNow_;
};

}  // namespace dorvanel
