#pragma once
// The one-pass script compiler: parses with one token of look-ahead and emits
// register-machine instructions as it goes. Every variable, parameter, routine
// result and temporary is a numbered slot fixed at compile time; names are
// scoped by prefixing them with the enclosing routine or class name; host
// routines, dynamic variables and host objects are resolved here, through the
// engine's global tables, so nothing is looked up by name while a program runs.

#include "CodeGen.h"
#include "HostTables.h"
#include "Lexer.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

// One declared name: a variable (Number is its slot) or a routine (Number is
// its label).
struct TIdentListItem {
  int Number = 0;
  std::string TypeName;  // declared type, or a routine's result type; never enforced
  bool IsRoutine = false;
  int ParamCount = 0;
  std::vector<bool> VarFlags;           // per parameter: passed by reference
  std::vector<std::string> ParamNames;  // as written, in order
  bool HasBody = false;
  bool Called = false;
};

class TKepCompiler {
 public:
  // pump runs before every token.
  TKepCompiler(std::string_view source, std::function<void()> pump = {});
  TKepCompiler(const TKepCompiler&) = delete;
  TKepCompiler& operator=(const TKepCompiler&) = delete;

  // Set by the runner before Compile.
  const tobjcollect* Objects = nullptr;
  const void* Owner = nullptr;  // the compiling component; selects its own providers

  // The program stream, or ECompilerError with the line-framed message.
  std::string Compile();

 private:
  // What a designator's member access applies to.
  struct TObjectContext {
    enum { None, Handle, Slot } Kind = None;
    int Value = 0;
  };
  struct TDesignator {
    std::string Name;
    TObjectContext Context;
  };
  enum class TCallContext { Statement, Expression };
  class TNesting;

  // Tokens.
  const TToken& Next();
  int PeekKind();
  bool Accept(int kind);
  void Expect(int kind, std::string_view message);
  void ExpectClose(std::string_view message);
  std::string ExpectIdent(std::string_view message);
  [[noreturn]] void Fail(std::string_view text) const { Lexer.Fail(text); }
  [[noreturn]] void Fail(std::string_view pattern, std::string_view arg) const { Lexer.Fail(pattern, arg); }

  // Names.
  void Declare(const std::string& name, int number);
  TIdentListItem* Find(const std::string& name, std::string* fullName = nullptr);
  int FindVariable(const std::string& name);
  const tobjitem* FindObject(const std::string& name) const;
  void CheckRoutineBodies() const;

  // Declarations.
  void ParseProgram();
  void ParseDeclarations();
  void ParseLabelSection();
  void ParseVarLines();
  void ParseVarLine();
  void ParseTypeDeclaration();
  void ParseClassMembers(const std::string& savedPrefix);
  void ParseUses();
  std::string ParseRoutineHeader();
  void ParseParameters(TIdentListItem* routine, const std::string& name);
  void ParseParameterGroup(TIdentListItem* routine, const std::string& name);
  void ParseRoutineBody(const std::string& fullName);

  // Statements.
  void ParseCompound();
  void ParseStatementSeq();
  void ParseStatement();
  void ParseIdentStatement();
  void ParseGoto();
  void ParseIf();
  void ParseWhile();
  void ParseRepeat();
  void ParseFor();
  TDesignator ParseDesignator(std::string name);
  void ParseAssignment(const TDesignator& target);

  // Expressions; each gives the slot that holds its value.
  int ParseValue();
  int ParseRelation();
  int ParseSum();
  int ParseProduct();
  int ParseFactor();
  int ParseNumber();
  int ParseHex();
  int ParseCharCode();
  int ParseStringFactor();
  int ParseIdentFactor();
  int ParseArrayElements();
  int EmitUnary(TOpcode op);
  std::int32_t DecimalValue(const std::string& digits) const;
  static std::int32_t HexValue(const std::string& text);
  std::string CharCodeText();

  // Calls.
  int CompileCall(const TDesignator& d, TCallContext context);
  int CompileScriptCall(const std::string& name, TIdentListItem& routine);
  int CompileHostCall(const TDesignator& d, TCallContext context);
  std::vector<int> ParseHostArguments(const TFunListItem& routine);
  int ParseArrayArgument(bool bracketRequired);
  int EmitHostCall(const TObjectContext& context, int index, std::vector<int> args);

  TLexer Lexer;
  TCodeGen Gen;
  TToken CurrentToken;
  std::string ScopePrefix;
  std::map<std::string, TIdentListItem> Identifiers;
  std::map<std::string, int> LabelNames;
  int Depth = 0;  // nesting of the recursive grammar functions now running
};

}  // namespace dorvanel
