// dorvanel-tool sync: the rows of a database synchronised with a CardDAV
// address book. The database remembers the book, the user and an accepted
// certificate after the first sync; the password is never an argument (it
// would show in the process list): a file's first line or the environment.

#include "ToolCommands.h"
#include "ToolSettings.h"

#include "CardDavStore.h"
#include "Discovery.h"
#include "OpenDatabase.h"
#include "SyncEngine.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

namespace dorvanel::tool {
namespace {

using namespace dorvanel::sync;

struct TSyncCommand {
  std::string path;
  std::optional<std::string> url, user, passwordFile, certificate;
  std::optional<TConflictPolicy> policy;  // none: the last sync's
  bool status = false;
  bool allowHttp = false;
};

TConflictPolicy PolicyOf(const std::string& word) {
  if (const std::optional<TConflictPolicy> policy = PolicyOfWord(word)) return *policy;
  throw ToolUsageError("--conflict: ожидается keep-both, local или remote, а не «" + word + "»");
}

TSyncCommand ReadCommand(ToolArgs& args) {
  TSyncCommand command;
  command.url = args.TakeOption("--url");
  command.user = args.TakeOption("--user");
  command.passwordFile = args.TakeOption("--password-file");
  command.certificate = args.TakeOption("--accept-certificate");
  if (auto policy = args.TakeOption("--conflict")) command.policy = PolicyOf(*policy);
  command.status = args.TakeFlag("--status");
  command.allowHttp = args.TakeFlag("--allow-http");
  command.path = args.TakePositional("путь к базе данных");
  args.Finish();
  return command;
}

// The first line of the file, or DORVANEL_SYNC_PASSWORD; empty when neither
// is given (a server that asks for none).
std::string Password(const TSyncCommand& command) {
  if (command.passwordFile) {
    std::string text = ReadInputFile(*command.passwordFile, "файл пароля");
    text = text.substr(0, text.find('\n'));
    if (text.ends_with('\r')) text.pop_back();
    return text;
  }
  const char* env = std::getenv("DORVANEL_SYNC_PASSWORD");
  return env ? env : "";
}

std::string TimeText(std::int64_t seconds) {
  if (seconds == 0) return "никогда";
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&time, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

int Status(TOpenDatabase& db) {
  const TSyncState state = ReadSyncState(db);
  if (state.url.empty()) {
    WriteOut("База ещё не синхронизировалась\nИзменено строк: " +
             std::to_string(RowsChangedSince(db, state)) + "\n");
    return 0;
  }
  WriteOut("Сервер: " + state.url + "\nПользователь: " + state.user + "\nПоследняя синхронизация: " +
           TimeText(state.lastSync) + "\nПри конфликте: " + PolicyWord(state.policy) + "\nИзменено строк с тех пор: " +
           std::to_string(RowsChangedSince(db, state)) + "\n");
  return 0;
}

// The address book to use: the remembered one as it is; a new address is
// looked at first, and must lead to exactly one book.
std::string BookUrl(TAccount account, const TSyncState& state) {
  if (account.url == state.url) return account.url;
  const std::vector<TAddressBookInfo> books = DiscoverAddressBooks(account);
  if (books.size() == 1) return books.front().url;
  std::string list = "По адресу " + account.url + " найдено несколько адресных книг; укажите одну через --url:";
  for (const TAddressBookInfo& book : books) list += "\n  " + book.url + "  (" + book.displayName + ")";
  throw ESyncError(list);
}

int Synchronise(TOpenDatabase& db, const TSyncCommand& command) {
  const TSyncState state = ReadSyncState(db);
  TAccount account;
  account.url = command.url.value_or(state.url);
  account.user = command.user.value_or(state.user);
  if (account.url.empty()) throw ToolUsageError("не задан адрес сервера: --url URL (запоминается после первой синхронизации)");
  account.password = Password(command);
  account.fingerprint = command.certificate.value_or(state.certificate);
  account.allowPlainHttp = command.allowHttp;
  account.url = BookUrl(account, state);
  TCardDavStore store(account);
  const TSyncSummary summary =
      sync::Synchronise(db, store, {command.policy.value_or(state.policy), account.url, account.user,
                                    account.fingerprint, {}});
  WriteOut(SummaryLine(summary) + "\n");
  return 0;
}

}  // namespace

// Errors go to RunTool, which tells them (ESyncError's text is the user's
// Russian message already); a refused certificate says how to accept it.
int RunSync(ToolArgs& args) {
  const TSyncCommand command = ReadCommand(args);
  std::error_code error;
  if (!std::filesystem::is_regular_file(command.path, error)) throw ToolError("нет базы данных " + command.path);
  TToolSettings settings;
  TOpenDatabase db(settings);
  db.Open(command.path);
  if (!db.LoadedRows()) throw ToolError("не удаётся открыть " + command.path);
  try {
    return command.status ? Status(db) : Synchronise(db, command);
  } catch (const EUntrustedCertificate& e) {
    throw ToolError(std::string(e.what()) + "\nОтпечаток SHA-256 сертификата сервера: " + e.fingerprint +
                    "\nЕсли это сертификат вашего сервера, повторите команду с --accept-certificate " +
                    e.fingerprint);
  }
}

}  // namespace dorvanel::tool
