#include "HostFunctions.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "Archive.h"
#include "Cp1251.h"
#include "Errors.h"
#include "ExeFolder.h"
#include "KepComp.h"
#include "RunControl.h"
#include "ScriptEngine.h"
#include "ScriptHost.h"
#include "ScriptPaths.h"
#include "TelBase.h"
#include "TextFold.h"

namespace dorvanel {

namespace {

std::unique_ptr<TKepComp> gGlobalComp;

constexpr std::size_t kMaxTempPath = 1024;

// Kind strings of the registrations: V a value, R a variable copied back.
const std::string kNone(1, char(pkNone));
const std::string kV(1, char(pkValue));
const std::string kVV(2, char(pkValue));
const std::string kVVV(3, char(pkValue));
const std::string kR(1, char(pkVar));
const std::string kRVV = std::string(1, char(pkVar)) + kVV;

// The open store with its rows, or nullptr.
const TTelBase* Base() { return ScriptHost()->Rows(); }

// A row argument: its value as an integer (a text that is no number raises
// the value's conversion error); -1 when it names no row of the open store.
int RowOf(const TVariant& arg) {
  const std::int64_t row = arg.ToInt64();
  const TTelBase* base = Base();
  return base && row >= 0 && row < base->RowCount() ? static_cast<int>(row) : -1;
}

// The selected row: the row behind the current item when exactly one item
// of the results list is selected; -1 otherwise.
int SelectedRow() {
  const TScriptHost& host = *ScriptHost();
  if (host.SelectedCount() != 1) return -1;
  const int row = host.CurrentItemRow();
  const TTelBase* base = Base();
  return base && row >= 0 && row < base->RowCount() ? row : -1;
}

TVariant RowOrMinusOne(int row) { return row < 0 ? TVariant::ShortInt(-1) : TVariant::Integer(row); }

bool IsEmptyText(const TVariant& v) { return VarEquals(v, TVariant::String({})); }

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A name a script gave to the window's shell or file dialog, which resolve
// relative names themselves (ScriptPaths.h).
std::string FsName(const TVariant& name) { return FsSpelling(name.ToText()); }

std::string TempPath() {
  std::error_code error;
  std::string folder = WithSlash(std::filesystem::temp_directory_path(error).string());
  if (error) folder = "/tmp/";
  return ScriptName(folder.substr(0, kMaxTempPath));
}

TVariant SelectFrom(const TVariant& typeName) {
  const int row = SelectedRow();
  if (row < 0) return TVariant::String({});
  const unsigned char code = Base()->Types().CodeOfName(Trim(typeName.ToText()));
  return TVariant::String(code ? Base()->FieldValues(row, code, false) : std::string());
}

TVariant StringAll(const TVariant& rowArg, const TVariant& terminator, const TVariant& separator) {
  const int row = RowOf(rowArg);
  if (row < 0) return TVariant::String({});
  const std::string end = IsEmptyText(terminator) ? "\r\n" : terminator.ToText();
  const std::string sep = IsEmptyText(separator) ? " " : separator.ToText();
  return TVariant::String(Base()->RowText(row, true, sep, end));
}

TVariant CountDataRow(const TVariant& rowArg) {
  const int row = RowOf(rowArg);
  return row < 0 ? TVariant::ShortInt(-1) : TVariant::Integer(Base()->FieldCount(row));
}

void Save(const TVariant& fileName, const TVariant& text) {
  const std::string name = fileName.ToText();
  const std::string content = text.ToText();
  std::ofstream out(FsPath(name), std::ios::binary | std::ios::trunc);
  if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) throw EInOutError("Cannot write the file " + name);
}

void CopyFile(const TVariant& source, const TVariant& destination) {
  std::error_code ignored;
  std::filesystem::copy_file(FsPath(source.ToText()), FsPath(destination.ToText()),
                             std::filesystem::copy_options::overwrite_existing, ignored);
}

// The name up to and including its last folder separator ("\", "/") or
// drive colon, in the script's own spelling; empty without one.
std::string ExtractFilePath(const std::string& name) {
  const std::size_t at = name.find_last_of("\\/:");
  return at == std::string::npos ? std::string() : name.substr(0, at + 1);
}

// EXTRACTFILE: one entry of a ZIP archive (no password) into a file; the
// Byte 0, or the ShortInt -1 when any step fails (the file may stay empty).
// The archive itself is never the destination: emptying it first would lose it.
TVariant ExtractFile(const TVariant& archiveName, const TVariant& entry, const TVariant& destination) {
  const std::filesystem::path archivePath = FsPath(archiveName.ToText());
  const std::filesystem::path destinationPath = FsPath(destination.ToText());
  std::error_code same;
  if (std::filesystem::equivalent(archivePath, destinationPath, same)) return TVariant::ShortInt(-1);
  std::ofstream out(destinationPath, std::ios::binary | std::ios::trunc);
  if (!out) return TVariant::ShortInt(-1);
  std::string content;
  std::error_code error;
  if (!std::filesystem::is_regular_file(archivePath, error)) return TVariant::ShortInt(-1);
  try {
    TArchive archive;
    archive.SetFileName(archivePath.string());
    archive.OpenForReading();
    const bool found = archive.Extract(entry.ToText(), content);
    archive.Close();
    if (!found) return TVariant::ShortInt(-1);
  } catch (const EInOutError&) {
    return TVariant::ShortInt(-1);
  }
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  return out ? TVariant::Byte(0) : TVariant::ShortInt(-1);
}

using TRoutine = TVariant (*)(TArgs&);

void Function(const char* name, const std::string& kinds, int highest, TRoutine body) {
  FunList().RegisterFunction(name, [body](std::int32_t, TArgs& a, TVariant& r) { r = body(a); }, kinds, highest);
}

void RegisterAll() {
  Function("REPLACETEXT", kVVV, 2, [](TArgs& a) {
    return TVariant::String(ReplaceUntilStable(a[0].ToText(), a[1].ToText(), a[2].ToText(), StopRunWhenAsked));
  });
  Function("SHELLEXECUTE", kVV, 1,
           [](TArgs& a) { return TVariant::LongWord(ScriptHost()->ShellOpen(FsName(a[0]), a[1].ToText())); });
  Function("SELECTFROM", kV, 0, [](TArgs& a) { return SelectFrom(a[0]); });
  Function("RUNSCRIPT", kV, 0, [](TArgs& a) { return RunNestedScript(nullptr, a[0].ToText()); });
  Function("PATH", kNone, -1, [](TArgs&) { return TVariant::String(ScriptName(WithSlash(ExeFolder()))); });
  Function("GETTEMPPATH", kNone, -1, [](TArgs&) { return TVariant::String(TempPath()); });
  Function("STRINGALL", kRVV, 2, [](TArgs& a) { return StringAll(a[0], a[1], a[2]); });
  Function("COUNTDATAROW", kR, 0, [](TArgs& a) { return CountDataRow(a[0]); });
  Function("EOLN", kNone, -1, [](TArgs&) { return TVariant::String("\r\n"); });
  Function("COPYTOCLIPBOARD", kV, 0, [](TArgs& a) {
    ScriptHost()->SetClipboardText(a[0].ToText());
    return TVariant();
  });
  Function("PATHTHISBASE", kNone, -1, [](TArgs&) { return TVariant::String(ScriptName(ScriptHost()->DatabasePath())); });
  Function("CURRENTROW", kNone, -1, [](TArgs&) { return RowOrMinusOne(SelectedRow()); });
  FunList().RegisterProcedure(
      "SHOWMESSAGE", [](std::int32_t, TArgs& a, TVariant&) { ScriptHost()->ShowMessage(a[0].ToText()); }, kV, 0);
  Function("OPENDIALOG", kVV, 1,
           [](TArgs& a) { return TVariant::String(ScriptName(ScriptHost()->OpenDialog(a[0].ToText(), FsName(a[1])))); });
  Function("SAVE", kVV, 1, [](TArgs& a) {
    Save(a[0], a[1]);
    return TVariant();
  });
  Function("COPYFILE", kVV, 1, [](TArgs& a) {
    CopyFile(a[0], a[1]);
    return TVariant();
  });
  Function("EXTRACTFILEPATH", kV, 0, [](TArgs& a) { return TVariant::String(ExtractFilePath(a[0].ToText())); });
  Function("EXTRACTFILE", kVVV, 2, [](TArgs& a) { return ExtractFile(a[0], a[1], a[2]); });
}

}  // namespace

TKepComp* GlobalKepComp() { return gGlobalComp.get(); }

void StartHostFunctions() {
  gGlobalComp = std::make_unique<TKepComp>();
  RegisterAll();
}

void StopHostFunctions() { gGlobalComp.reset(); }

}  // namespace dorvanel
