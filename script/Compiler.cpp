// The parser half of the compiler: declarations, statements, expressions and
// calls. Each grammar function opens with the rule it parses; "next" below
// means the look-ahead token, "consume" reads it.
//
// Slot discipline: a declaration takes a slot for good; an expression takes one
// per loaded factor and per call result, and a two-operand operation leaves its
// result in the left operand's slot. Only assignments, conditions, FOR bounds
// and host argument lists give their temporaries back; a statement calling a
// script routine keeps its argument temporaries for the rest of the script.
#include "Compiler.h"

#include "Cp1251Literal.h"
#include "LargeStack.h"

#include <charconv>
#include <optional>

namespace dorvanel {
namespace {

constexpr std::string_view kUnknownIdentifier = "Неизвестный идентификатор: %s"_cp;

// Limits of the language: a script routine's parameters (its var flags) and
// the elements of one array constructor.
constexpr int kMaxScriptParams = 101;
constexpr std::size_t kMaxArrayLiteral = 200;
// Nested factors, statements and routines together. The parser is recursive
// and runs on a large stack of its own (LargeStack.h), which holds this many
// levels with room to spare (a level takes well under 2 KB of it).
constexpr int kMaxNesting = 10000;

bool IsCloseBracket(int kind) { return kind == ')' || kind == ']'; }

std::optional<TOpcode> SumOperator(int kind) {
  switch (kind) {
    case '+': return opADD;
    case '-': return opSUB;
    case rwOr: return opOR;
    case rwXor: return opXOR;
    default: return std::nullopt;
  }
}

std::optional<TOpcode> ProductOperator(int kind) {
  switch (kind) {
    case '*': return opMUL;
    case '/': return opDIVIDE;
    case rwAnd: return opAND;
    case rwShl: return opSHL;
    case rwShr: return opSHR;
    case rwDiv: return opINTDIV;
    case rwMod: return opMOD;
    default: return std::nullopt;
  }
}

}  // namespace

TKepCompiler::TKepCompiler(std::string_view source, std::function<void()> pump)
    : Lexer(source, std::move(pump)), Gen(Lexer) {}

// Counts one level of nesting while a recursive grammar function runs.
class TKepCompiler::TNesting {
 public:
  explicit TNesting(TKepCompiler& compiler) : Depth(compiler.Depth) {
    if (++Depth > kMaxNesting)
      compiler.Fail("Nesting too deep (at most " + std::to_string(kMaxNesting) + " levels)");
  }
  ~TNesting() { --Depth; }
  TNesting(const TNesting&) = delete;
  TNesting& operator=(const TNesting&) = delete;

 private:
  int& Depth;
};

// ---------------------------------------------------------------- tokens

const TToken& TKepCompiler::Next() {
  CurrentToken = Lexer.NextToken();
  return CurrentToken;
}

int TKepCompiler::PeekKind() { return Lexer.PeekToken().Kind; }

// Consumes the next token when it is of the kind.
bool TKepCompiler::Accept(int kind) {
  if (PeekKind() != kind) return false;
  Next();
  return true;
}

void TKepCompiler::Expect(int kind, std::string_view message) {
  if (Next().Kind != kind) Fail(message);
}

// Either closing bracket closes either opening one.
void TKepCompiler::ExpectClose(std::string_view message) {
  if (!IsCloseBracket(Next().Kind)) Fail(message);
}

std::string TKepCompiler::ExpectIdent(std::string_view message) {
  if (Next().Kind != tkIdentifier) Fail(message);
  return CurrentToken.Text();
}

// ---------------------------------------------------------------- names

// A second declaration of the same full name keeps the first entry.
void TKepCompiler::Declare(const std::string& name, int number) {
  auto [entry, added] = Identifiers.try_emplace(ScopePrefix + name);
  if (added) entry->second.Number = number;
}

// The innermost declaration of name: "F.G." + name, then "F." + name, then name.
TIdentListItem* TKepCompiler::Find(const std::string& name, std::string* fullName) {
  std::string prefix = ScopePrefix;
  for (;;) {
    if (auto it = Identifiers.find(prefix + name); it != Identifiers.end()) {
      if (fullName) *fullName = it->first;
      return &it->second;
    }
    if (prefix.empty()) return nullptr;
    prefix.pop_back();
    auto dot = prefix.rfind('.');
    prefix.erase(dot == std::string::npos ? 0 : dot + 1);
  }
}

// A routine's number is a label, never a slot: it cannot stand for a variable.
int TKepCompiler::FindVariable(const std::string& name) {
  TIdentListItem* item = Find(name);
  if (!item || item->IsRoutine) Fail("Variable <%s> not defined", name);
  return item->Number;
}

const tobjitem* TKepCompiler::FindObject(const std::string& name) const {
  return Objects ? Objects->Find(name) : nullptr;
}

// A CALL of a routine that never got a body would jump to label target 0.
void TKepCompiler::CheckRoutineBodies() const {
  for (const auto& [name, item] : Identifiers)
    if (item.IsRoutine && item.Called && !item.HasBody)
      Fail("Routine <%s> is declared but has no body", name);
}

std::string TKepCompiler::Compile() {
  std::string program;
  RunOnLargeStack([&] {
    ParseProgram();
    CheckRoutineBodies();
    if (!Gen.LabelsLinked()) Fail("Link Error");
    program = Gen.Write();
  });
  return program;
}

// ---------------------------------------------------------------- declarations

// program ::= [ (PROGRAM | UNIT) ident ';' ] declarations compound <any token>
void TKepCompiler::ParseProgram() {
  int start = Gen.NewLabel();
  Gen.Reference(start);
  Gen.Emit(opJUMP, start);
  int head = PeekKind();
  if (head == rwProgram || head == rwUnit) {
    Next();
    ExpectIdent("Program name expected");
    Expect(';', "Operator delimeter expected");
  }
  ParseDeclarations();
  Gen.Define(start);
  ParseCompound();
  Next();
  Gen.Emit(opSTOP);
}

// declarations ::= { labels | VAR varlines | TYPE { typedecl } | uses
//                  | INTERFACE | IMPLEMENTATION | (PROCEDURE | FUNCTION) routine }
//                  ending before BEGIN or END
void TKepCompiler::ParseDeclarations() {
  for (;;) {
    switch (PeekKind()) {
      case rwBegin:
      case rwEnd: return;
      case rwLabel: ParseLabelSection(); break;
      case rwVar: Next(); ParseVarLines(); break;
      case rwType:
        Next();
        while (PeekKind() == tkIdentifier) ParseTypeDeclaration();
        break;
      case rwUses: ParseUses(); break;
      case rwInterface:
      case rwImplementation: Next(); break;
      case rwProcedure:
      case rwFunction: Next(); ParseRoutineBody(ParseRoutineHeader()); break;
      default: Fail("Error in declaration block");
    }
  }
}

// labels ::= LABEL ident { ',' ident } ';'   (one namespace for the whole script)
void TKepCompiler::ParseLabelSection() {
  Next();
  for (;;) {
    std::string name = ExpectIdent("Label name expected");
    if (LabelNames.contains(name)) Fail("Label <%s> already defined", name);
    LabelNames[name] = Gen.NewLabel();
    if (Next().Kind == ';') return;
    if (CurrentToken.Kind != ',') Fail("Comma or delimeter expected");
  }
}

// varlines ::= varline { varline }, ending before a reserved word that is no type name
void TKepCompiler::ParseVarLines() {
  do {
    ParseVarLine();
  } while (!IsReservedWord(PeekKind()));
}

// varline ::= ident { ',' ident } ':' <type token> ';'
void TKepCompiler::ParseVarLine() {
  std::vector<TIdentListItem*> declared;
  bool lastWasObject = false;
  do {
    std::string name = ExpectIdent("Variable name expected");
    if (Find(name)) Fail("Variable <%s> already defined", name);
    lastWasObject = FindObject(name) != nullptr;  // a host object's name is no variable
    if (!lastWasObject) {
      Declare(name, Gen.TakeSlot());
      declared.push_back(Find(name));
    }
  } while (Next().Kind == ',');
  if (CurrentToken.Kind != ':') Fail("Error in variable declaration block");
  std::string type = Next().Text();
  if (!lastWasObject)
    for (TIdentListItem* item : declared) item->TypeName = type;
  Expect(';', "Operator delimeter expected");
}

// typedecl ::= ident '=' (CLASS | RECORD) [ '(' ident ')' ] members
void TKepCompiler::ParseTypeDeclaration() {
  std::string name = Next().Text();
  if (Next().Kind != '=') Fail("%s declaration  error", name);
  int kind = Next().Kind;
  if (kind != rwClass && kind != rwRecord) Fail("Only class declarations allowed");
  std::string saved = ScopePrefix;
  ScopePrefix = name + ".";
  std::string parent;
  if (Accept('(')) {
    parent = ExpectIdent("Parent name expected");
    Expect(')', ") Expected");
  }
  ObjectTypes().Add(name, parent);
  ParseClassMembers(saved);
}

// members ::= { PRIVATE | PUBLIC | PROTECTED | PUBLISHED | varlines
//             | (PROCEDURE | FUNCTION) header } (';' | END ';')
// The scope in force before the class comes back afterwards.
void TKepCompiler::ParseClassMembers(const std::string& savedPrefix) {
  for (;;) {
    switch (PeekKind()) {
      case ';': Next(); ScopePrefix = savedPrefix; return;
      case rwEnd:
        Next();
        Expect(';', "Operator delimeter expected");
        ScopePrefix = savedPrefix;
        return;
      case rwPrivate:
      case rwPublic:
      case rwProtected:
      case rwPublished: Next(); break;
      case tkIdentifier: ParseVarLines(); break;
      case rwProcedure:
      case rwFunction: Next(); ParseRoutineHeader(); break;
      case rwProperty: Fail("Properties not implemented");
      default: Fail("Class member expected but %s found", Lexer.PeekToken().Spelling());
    }
  }
}

// uses ::= USES ident { ',' ident } <any token>
void TKepCompiler::ParseUses() {
  Next();
  do {
    ExpectIdent("Identifier expected");
  } while (Next().Kind == ',');
}

// header ::= ident { '.' ident } [ '(' params ')' ] [ ':' <type token> ] ';'
//            [ directive ';' [ directive ';' ] ]
// Gives the routine's full name. A routine seen before (FORWARD or a class
// member) keeps its first entry; the parameters written again are ignored.
std::string TKepCompiler::ParseRoutineHeader() {
  std::string name = ExpectIdent("Identifier expected");
  while (Accept('.')) name += "." + ExpectIdent("Identifier expected");
  TIdentListItem* existing = Find(name);
  if (existing && !existing->IsRoutine) Fail("Identifier <%s> is already a variable", name);
  TIdentListItem* routine = nullptr;
  if (!existing) {
    Declare(name, Gen.NewLabel());
    routine = Find(name);
    routine->IsRoutine = true;
  }
  if (Accept('(')) {
    ParseParameters(routine, name);
    ExpectClose(") expected");
  }
  if (Accept(':')) {
    std::string type = Next().Text();
    if (routine) routine->TypeName = type;
  }
  if (routine) Declare(name + ".RESULT", Gen.TakeSlot());
  Expect(';', "Operator delimeter expected");
  for (int i = 0; i < 2; ++i) {
    int kind = PeekKind();
    if (kind != rwVirtual && kind != rwOverride && kind != rwDynamic && kind != rwAbstract) break;
    Next();
    Expect(';', "Operator delimeter expected");
  }
  std::string fullName;
  Find(name, &fullName);
  return fullName;
}

// params ::= group { ';' group }, ending before ')'
void TKepCompiler::ParseParameters(TIdentListItem* routine, const std::string& name) {
  while (PeekKind() != ')') {
    ParseParameterGroup(routine, name);
    if (PeekKind() != ')') Expect(';', "Operator delimeter expected");
  }
}

// group ::= [ VAR | CONST ] ident { ',' ident } ':' <type token>
// routine is null when the routine was declared before.
void TKepCompiler::ParseParameterGroup(TIdentListItem* routine, const std::string& name) {
  int kind = PeekKind();
  if (kind != tkIdentifier && kind != rwVar && kind != rwConst) Fail("Method parameters declaration error");
  if (kind != tkIdentifier) Next();
  std::vector<std::string> group;
  do {
    std::string param = ExpectIdent("Identifier expected");
    if (!routine) continue;
    if (routine->ParamCount == kMaxScriptParams) Fail("Too many parameters (at most 101)");
    Declare(name + "." + param, Gen.TakeSlot());
    group.push_back(ScopePrefix + name + "." + param);
    routine->ParamNames.push_back(param);
    routine->VarFlags.push_back(kind == rwVar);
    ++routine->ParamCount;
  } while (Accept(','));
  Expect(':', "Method declaration error");
  std::string type = Next().Text();
  for (const std::string& param : group) Identifiers[param].TypeName = type;
}

// routine ::= header (FORWARD ';' | declarations compound ';')
void TKepCompiler::ParseRoutineBody(const std::string& fullName) {
  TNesting nesting(*this);
  if (Accept(rwForward)) {
    Expect(';', "Operator delimeter expected");
    return;
  }
  std::string saved = ScopePrefix;
  ScopePrefix = fullName + ".";
  ParseDeclarations();
  TIdentListItem& routine = Identifiers[fullName];
  Gen.Define(routine.Number);
  Gen.Reference(routine.Number);
  routine.HasBody = true;
  ParseCompound();
  Expect(';', "Operator delimeter expected");
  ScopePrefix = saved;
  Gen.Emit(opRETURN);
}

// ---------------------------------------------------------------- statements

// compound ::= BEGIN { statementseq } END | END
void TKepCompiler::ParseCompound() {
  if (Next().Kind == rwEnd) return;
  if (CurrentToken.Kind != rwBegin) Fail("BEGIN expected");
  for (int kind = PeekKind(); kind != rwEnd && kind != tkEnd; kind = PeekKind()) ParseStatementSeq();
  Expect(rwEnd, "END expected");
}

// statementseq ::= statement ( ';' | <after a label> | <before END or UNTIL> )
void TKepCompiler::ParseStatementSeq() {
  ParseStatement();
  if (Accept(';') || CurrentToken.Kind == ':') return;
  int kind = PeekKind();
  if (kind != rwEnd && kind != rwUntil) Fail("Operator delimeter expected");
}

// statement ::= identstatement | GOTO ident | compound | if | while | repeat | for
void TKepCompiler::ParseStatement() {
  const int kind = PeekKind();
  // A level is a statement that holds statements; the expressions of any
  // statement count their own levels.
  std::optional<TNesting> level;
  if (kind == rwBegin || kind == rwIf || kind == rwWhile || kind == rwRepeat || kind == rwFor) level.emplace(*this);
  switch (kind) {
    case tkIdentifier: ParseIdentStatement(); break;
    case rwGoto: ParseGoto(); break;
    case rwBegin: ParseCompound(); break;
    case rwIf: ParseIf(); break;
    case rwWhile: ParseWhile(); break;
    case rwRepeat: ParseRepeat(); break;
    case rwFor: ParseFor(); break;
    default: Fail(kUnknownIdentifier, Lexer.PeekToken().Text());
  }
}

// identstatement ::= designator ':' '=' expression | ident ':' | designator [ arguments ]
void TKepCompiler::ParseIdentStatement() {
  TDesignator d = ParseDesignator(Next().Text());
  if (!Accept(':')) {
    CompileCall(d, TCallContext::Statement);
  } else if (Accept('=')) {
    ParseAssignment(d);
  } else {
    auto label = LabelNames.find(d.Name);
    if (label == LabelNames.end()) Fail("Label <%s> not defined", d.Name);
    Gen.Define(label->second);
  }
}

// goto ::= GOTO ident
void TKepCompiler::ParseGoto() {
  Next();
  std::string name = ExpectIdent("Label name expected");
  auto label = LabelNames.find(name);
  if (label == LabelNames.end()) Fail("Label <%s> not defined", name);
  Gen.Reference(label->second);
  Gen.Emit(opJUMP, label->second);
}

// if ::= IF expression THEN statement ( <before ';'> | ELSE statement )
void TKepCompiler::ParseIf() {
  Next();
  int condition = ParseValue();
  int falseLabel = Gen.NewLabel();
  Gen.Reference(falseLabel);
  Gen.Emit(opJUMPFALSE, condition, falseLabel);
  Expect(rwThen, "THEN expected");
  ParseStatement();
  if (PeekKind() == ';') {
    Gen.Define(falseLabel);
    return;
  }
  Expect(rwElse, "ELSE expected");
  int endLabel = Gen.NewLabel();
  Gen.Reference(endLabel);
  Gen.Emit(opJUMP, endLabel);
  Gen.Define(falseLabel);
  ParseStatement();
  Gen.Define(endLabel);
}

// while ::= WHILE expression DO statement
void TKepCompiler::ParseWhile() {
  Next();
  int startLabel = Gen.NewLabel();
  Gen.Reference(startLabel);
  Gen.Define(startLabel);
  int endLabel = Gen.NewLabel();
  Gen.Reference(endLabel);
  Gen.Emit(opJUMPFALSE, ParseValue(), endLabel);
  Expect(rwDo, "DO expected");
  ParseStatement();
  Gen.Emit(opJUMP, startLabel);
  Gen.Define(endLabel);
}

// repeat ::= REPEAT { statementseq } UNTIL expression
void TKepCompiler::ParseRepeat() {
  Next();
  int startLabel = Gen.NewLabel();
  Gen.Reference(startLabel);
  Gen.Define(startLabel);
  for (int kind = PeekKind(); kind != rwUntil && kind != tkEnd; kind = PeekKind()) ParseStatementSeq();
  Expect(rwUntil, "UNTIL Expected");
  Gen.Emit(opJUMPFALSE, ParseValue(), startLabel);
}

// for ::= FOR ident ':' '=' expression (TO | DOWNTO) expression DO statement
// The end value is computed anew before every pass.
void TKepCompiler::ParseFor() {
  Next();
  int var = FindVariable(ExpectIdent("Variable name expected"));
  Expect(':', "Colon expected");
  Expect('=', "= expected");
  Gen.Emit(opMOVE, var, ParseValue());
  int direction = Next().Kind;
  int loopLabel = Gen.NewLabel();
  Gen.Reference(loopLabel);
  int endLabel = Gen.NewLabel();
  Gen.Reference(endLabel);
  Gen.Define(loopLabel);
  int saved = Gen.SavedSlots();
  int end = ParseRelation();
  int test = Gen.FreeSlot();
  Gen.Emit(opMOVE, test, var);
  Expect(rwDo, "DO expected");
  if (direction != rwTo && direction != rwDownTo) Fail("TO or DOWNTO expected");
  Gen.Emit(direction == rwTo ? opLE : opGE, test, end);
  Gen.Emit(opJUMPFALSE, test, endLabel);
  Gen.RestoreSlots(saved);
  ParseStatement();
  Gen.Emit(direction == rwTo ? opINC : opDEC, var);
  Gen.Emit(opJUMP, loopLabel);
  Gen.Define(endLabel);
}

// designator ::= ident { '.' ident }
// Before a member access, a host object or a variable of a declared class
// becomes the object context and its class name the first part of the name.
TKepCompiler::TDesignator TKepCompiler::ParseDesignator(std::string name) {
  TDesignator d{std::move(name), {}};
  if (PeekKind() != '.') return d;
  if (const tobjitem* object = FindObject(d.Name)) {
    d.Context = {TObjectContext::Handle, object->Handle};
    d.Name = object->ClassName;
  } else if (TIdentListItem* var = Find(d.Name);
             var && !var->IsRoutine && ObjectTypes().Contains(var->TypeName)) {
    d.Context = {TObjectContext::Slot, var->Number};
    d.Name = var->TypeName;
  }
  while (Accept('.')) d.Name += "." + ExpectIdent("Identifier expected");
  return d;
}

// assignment ::= designator ':' '=' expression
// The target is a script variable, else a dynamic variable, else a host
// member's "_SET" routine.
void TKepCompiler::ParseAssignment(const TDesignator& target) {
  if (TIdentListItem* var = Find(target.Name); var && !var->IsRoutine) {
    Gen.Emit(opMOVE, var->Number, ParseValue());
  } else if (auto dyn = DynaVars().Find(target.Name, Owner)) {
    int value = ParseValue();
    Gen.Emit(opSETDYN, dyn->Id, dyn->Provider);
    Gen.EmitDynOperand(value);
  } else if (int setter = -1; target.Name.find('.') != std::string::npos &&
                              (setter = FunList().Resolve(target.Name + "_SET", ObjectTypes())) >= 0) {
    EmitHostCall(target.Context, setter, {ParseValue()});
  } else {
    Fail("Variable <%s> not defined", target.Name);
  }
}

// ---------------------------------------------------------------- expressions

// value ::= relation
// Its temporaries are given back; the result slot stays readable until the
// next expression reuses it.
int TKepCompiler::ParseValue() {
  int saved = Gen.SavedSlots();
  int slot = ParseRelation();
  Gen.RestoreSlots(saved);
  return slot;
}

// relation ::= sum [ ('=' | '<' '>' | '<' | '<' '=' | '>' | '>' '=') sum ]
int TKepCompiler::ParseRelation() {
  int left = ParseSum();
  TOpcode op;
  if (Accept('<')) {
    op = Accept('=') ? opLE : Accept('>') ? opNE : opLT;
  } else if (Accept('=')) {
    op = opEQ;
  } else if (Accept('>')) {
    op = Accept('=') ? opGE : opGT;
  } else {
    return left;
  }
  Gen.Emit(op, left, ParseSum());
  return left;
}

// sum ::= product { ('+' | '-' | OR | XOR) product }
int TKepCompiler::ParseSum() {
  int left = ParseProduct();
  while (std::optional<TOpcode> op = SumOperator(PeekKind())) {
    Next();
    Gen.Emit(*op, left, ParseProduct());
  }
  return left;
}

// product ::= factor { ('*' | '/' | AND | SHL | SHR | DIV | MOD) factor }
int TKepCompiler::ParseProduct() {
  int left = ParseFactor();
  while (std::optional<TOpcode> op = ProductOperator(PeekKind())) {
    Next();
    Gen.Emit(*op, left, ParseFactor());
  }
  return left;
}

// factor ::= number | '$' number | hexliteral | '#' number | strings | namedconst
//          | TRUE | FALSE | NIL | '(' relation ')' | ('+' | '-' | NOT) factor
//          | '[' elements ']' | designator [ arguments ]
int TKepCompiler::ParseFactor() {
  const int kind = Next().Kind;
  // A level is a factor that can hold another expression; a constant holds
  // none, so n parentheses around one are n levels.
  std::optional<TNesting> level;
  if (kind == '(' || kind == '+' || kind == '-' || kind == rwNot || kind == '[' || kind == tkIdentifier)
    level.emplace(*this);
  switch (kind) {
    case tkNumber: return ParseNumber();
    case '$': return ParseHex();
    case tkHexLiteral: return Gen.Load(TVariant::Integer(HexValue(CurrentToken.Text())));
    case '#': return ParseCharCode();
    case tkString: return ParseStringFactor();
    case tkNamedConst: return Gen.Load(ResConstList().Value(CurrentToken.Value.ToInteger()));
    case rwTrue: return Gen.Load(TVariant::Boolean(true));
    case rwFalse: return Gen.Load(TVariant::Boolean(false));
    case rwNil: return Gen.Load(TVariant::Byte(0));
    case '(': {
      int slot = ParseRelation();
      ExpectClose(") expected");
      return slot;
    }
    case '+': return ParseFactor();
    case '-': return EmitUnary(opNEG);
    case rwNot: return EmitUnary(opNOT);
    case '[': {
      int slot = ParseArrayElements();
      if (Next().Kind != ']') Fail("] expected but %s found", CurrentToken.Text());
      return slot;
    }
    case tkIdentifier: return ParseIdentFactor();
    default: Fail("Expression expected but %s found", CurrentToken.Spelling());
  }
}

int TKepCompiler::EmitUnary(TOpcode op) {
  int slot = ParseFactor();
  Gen.Emit(op, slot);
  return slot;
}

// number ::= digits [ '.' digits ]
int TKepCompiler::ParseNumber() {
  std::string digits = CurrentToken.Text();
  if (!Accept('.')) return Gen.Load(TVariant::Integer(DecimalValue(digits)));
  if (Next().Kind != tkNumber) Fail("Real constant declaration error");
  std::string text = digits + "." + CurrentToken.Text();
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) Fail("Real constant declaration error");
  return Gen.Load(TVariant::Double(value));
}

// A decimal literal must fit 32 signed bits.
std::int32_t TKepCompiler::DecimalValue(const std::string& digits) const {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size())
    Fail("Invalid integer constant <%s>", digits);
  return value;
}

// Up to eight hexadecimal digits, as a 32-bit pattern; any other text is 0.
std::int32_t TKepCompiler::HexValue(const std::string& text) {
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return static_cast<std::int32_t>(value);
}

// hex ::= '$' number
int TKepCompiler::ParseHex() {
  if (Next().Kind != tkNumber) Fail("Hex constant declaration error");
  return Gen.Load(TVariant::Integer(HexValue(CurrentToken.Text())));
}

// The one-character text of a character code: '#' number.
std::string TKepCompiler::CharCodeText() {
  if (Next().Kind != tkNumber) Fail("String constant declaration error");
  return std::string(1, static_cast<char>(DecimalValue(CurrentToken.Text()) % 256));
}

// charcode ::= '#' number
int TKepCompiler::ParseCharCode() { return Gen.Load(TVariant::String(CharCodeText())); }

// strings ::= string { string | '#' number }   joined into one text
int TKepCompiler::ParseStringFactor() {
  std::string text = CurrentToken.Text();
  for (;;) {
    if (Accept('#')) {
      text += CharCodeText();
    } else if (Accept(tkString)) {
      text += CurrentToken.Text();
    } else {
      return Gen.Load(TVariant::String(std::move(text)));
    }
  }
}

// identfactor ::= designator [ arguments ]
// Without arguments: a host object, else a dynamic variable, else a script
// variable, else a host function without parameters.
int TKepCompiler::ParseIdentFactor() {
  TDesignator d = ParseDesignator(CurrentToken.Text());
  int next = PeekKind();
  if (next == '(' || next == '[') return CompileCall(d, TCallContext::Expression);
  if (const tobjitem* object = FindObject(d.Name)) return Gen.Load(TVariant::Integer(object->Handle));
  if (auto dyn = DynaVars().Find(d.Name, Owner)) {
    int slot = Gen.TakeSlot();
    Gen.Emit(opGETDYN, dyn->Id, dyn->Provider);
    Gen.EmitDynOperand(slot);
    return slot;
  }
  if (TIdentListItem* item = Find(d.Name)) {
    if (item->IsRoutine) Fail("Invalid procedure usage");
    int slot = Gen.TakeSlot();
    Gen.Emit(opMOVE, slot, item->Number);
    return slot;
  }
  return CompileCall(d, TCallContext::Expression);
}

// elements ::= [ relation { ',' relation } ]   before ']' or ')'
// Builds the array: element 0 the count, then the values.
int TKepCompiler::ParseArrayElements() {
  int array = Gen.TakeSlot();
  std::vector<int> elements;
  for (int kind = PeekKind(); !IsCloseBracket(kind); kind = PeekKind()) {
    if (!elements.empty()) Expect(',', "Comma expected");
    if (elements.size() == kMaxArrayLiteral) Fail("Too many array elements (at most 200)");
    elements.push_back(ParseRelation());
  }
  int count = static_cast<int>(elements.size());
  Gen.Emit(opNEWARRAY, array, count);
  int countSlot = Gen.FreeSlot();
  Gen.Emit(opLOADCONST, countSlot, Gen.AddConstant(TVariant::Integer(count)));
  Gen.Emit(opPUTELEM, 0, countSlot);
  Gen.EmitElementOperand(array);
  Gen.TakeSlot();
  for (int k = 1; k <= count; ++k) {
    Gen.Emit(opPUTELEM, k, elements[k - 1]);
    Gen.EmitElementOperand(array);
  }
  return array;
}

// ---------------------------------------------------------------- calls

// call ::= designator [ arguments ]
// A declared name is a script routine; anything else must be a host routine.
int TKepCompiler::CompileCall(const TDesignator& d, TCallContext context) {
  if (TIdentListItem* item = Find(d.Name)) {
    int result = CompileScriptCall(d.Name, *item);
    int slot = Gen.FreeSlot();
    Gen.Emit(opMOVE, slot, result);
    return context == TCallContext::Expression ? Gen.TakeSlot() : slot;
  }
  return CompileHostCall(d, context);
}

// scriptcall ::= name [ ('(' | '[') arg { ',' arg } (')' | ']') ]
// Arguments are copied into the parameters' fixed slots, and var arguments
// back after the call: recursion shares the slots with the caller.
int TKepCompiler::CompileScriptCall(const std::string& name, TIdentListItem& routine) {
  std::vector<std::pair<int, int>> copyBack;  // argument variable, parameter slot
  if (routine.ParamCount > 0) {
    if (Next().Kind != '(' && CurrentToken.Kind != '[') Fail("( expected");
    for (int i = 0; i < routine.ParamCount; ++i) {
      if (i > 0) Expect(',', "Comma expected");
      bool byRef = routine.VarFlags[i];
      int arg = byRef ? FindVariable(ExpectIdent("Variable name expected")) : ParseRelation();
      TIdentListItem* param = Find(name + "." + routine.ParamNames[i]);
      if (!param) Fail("Procedure %s not found", name);
      Gen.Emit(opMOVE, param->Number, arg);
      if (byRef) copyBack.emplace_back(arg, param->Number);
    }
    ExpectClose(") expected");
  }
  TIdentListItem* result = Find(name + ".RESULT");
  if (!result) Fail("Variable Result not found for %s", name);
  routine.Called = true;
  Gen.Emit(opCALL, routine.Number);
  for (auto [arg, param] : copyBack) Gen.Emit(opMOVE, arg, param);
  return result->Number;
}

// hostcall ::= name [ ('(' | '[') hostargs (')' | ']') ] | name '(' hostargs ')' ':' '=' relation
// In a statement a "_VET" variant of the routine is preferred.
int TKepCompiler::CompileHostCall(const TDesignator& d, TCallContext context) {
  int index = context == TCallContext::Statement ? FunList().Resolve(d.Name + "_VET", ObjectTypes()) : -1;
  if (index < 0) index = FunList().Resolve(d.Name, ObjectTypes());
  if (index < 0) Fail(kUnknownIdentifier, d.Name);
  const TFunListItem& routine = FunList().Item(index);
  int count = routine.ParamCount;  // the table holds at most kMaxHostParams
  if (count > 0 && Next().Kind != '(' && CurrentToken.Kind != '[') Fail("( expected");
  if (routine.IsProcedure && context == TCallContext::Expression) Fail("Invalid procedure usage");
  int saved = Gen.SavedSlots();
  std::vector<int> args = ParseHostArguments(routine);
  Gen.RestoreSlots(saved);
  int result = EmitHostCall(d.Context, index, std::move(args));
  if (count > 0 && routine.Kinds[count - 1] != pkTrailing) ExpectClose(") expected");
  return context == TCallContext::Expression ? Gen.TakeSlot() : result;
}

// hostargs ::= hostarg { ',' hostarg }, each by the parameter's kind:
//   value: relation | variable: ident | array: [ '[' ] elements [ ']' ]
//   trailing (last): ')' ':' '=' relation
std::vector<int> TKepCompiler::ParseHostArguments(const TFunListItem& routine) {
  std::vector<int> args;
  for (int i = 0; i < routine.ParamCount; ++i) {
    int kind = routine.Kinds[i];
    if (i > 0 && kind != pkTrailing) Expect(',', "Comma expected");
    switch (kind) {
      case pkValue: args.push_back(ParseRelation()); break;
      case pkVar: args.push_back(FindVariable(ExpectIdent("Variable name expected"))); break;
      case pkArray: args.push_back(ParseArrayArgument(routine.ParamCount > 1)); break;
      case pkTrailing:
        ExpectClose(") expected");
        Expect(':', "Colon expected");
        Expect('=', "= expected");
        args.push_back(ParseRelation());
        return args;
      default: Fail("Unsupported parameter type");
    }
  }
  return args;
}

// arrayarg ::= [ '[' ] elements [ ']' ]   (the brackets required when asked)
int TKepCompiler::ParseArrayArgument(bool bracketRequired) {
  if (bracketRequired || PeekKind() == '[') {
    if (Next().Kind != '[') Fail("[ expected but %s found", CurrentToken.Text());
  }
  int array = ParseArrayElements();
  if (bracketRequired || PeekKind() == ']') {
    if (Next().Kind != ']') Fail("] expected but %s found", CurrentToken.Text());
  }
  return array;
}

// The object prefix, CALLHOST and the argument slots, three to an operand
// word. The machine reads one word per three parameters of the routine,
// whatever the text gave, so missing slots are written as 0. Gives the result slot.
int TKepCompiler::EmitHostCall(const TObjectContext& context, int index, std::vector<int> args) {
  if (context.Kind == TObjectContext::Slot) Gen.Emit(opSETOBJECTVAR, context.Value);
  if (context.Kind == TObjectContext::Handle) Gen.Emit(opSETOBJECT, context.Value);
  int result = Gen.FreeSlot();
  Gen.Emit(opCALLHOST, result, index);
  args.resize(static_cast<std::size_t>((FunList().Item(index).ParamCount + 2) / 3 * 3), 0);
  for (std::size_t i = 0; i < args.size(); i += 3) Gen.EmitOperand(args[i], args[i + 1], args[i + 2]);
  return result;
}

}  // namespace dorvanel
