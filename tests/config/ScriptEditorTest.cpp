// The script editor: its text going in and out however it was closed, the
// colouring of the lexer's words, strings and comments, and the check that
// compiles without running.

#include "DialogFixture.h"

#include "HostFunctions.h"
#include "ScriptEngine.h"
#include "ScriptHighlighter.h"
#include "ScriptText.h"

#include <QFontInfo>
#include <QPushButton>
#include <QTest>

namespace dorvanel::test {
namespace {

// Starts the script engine and then the host functions for each test, and stops them in the
// opposite order, so the functions never outlive the engine they are started after. The checks
// that compile scripts calling host functions depend on both.
class ScriptEditorTest : public DialogTest {
 protected:
  ScriptEditorTest() {
    StartScriptEngine();
    StartHostFunctions();
  }
  ~ScriptEditorTest() override {
    StopHostFunctions();
    StopScriptEngine();
  }
};

TEST_F(ScriptEditorTest, IsAMonospaceWindowOfItsOwn) {
  EXPECT_EQ(editor_.windowTitle(), QString::fromUtf8("Редактор сценария"));
  EXPECT_EQ(editor_.size(), QSize(429, 308));
  const QFont font = editor_.ScriptText()->font();
  // The size is set in pixels, so it does not change with the screen's resolution. QFontInfo is
  // asked about the pitch because it describes the font really used, while QFont holds just the
  // request.
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_TRUE(QFontInfo(font).fixedPitch());
  EXPECT_EQ(editor_.ScriptText()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_FALSE(editor_.ScriptText()->accessibleName().isEmpty());
}

TEST_F(ScriptEditorTest, GivesBackWhatWasTypedHoweverItWasClosed) {
  // A null entry closes the window straight away, the other presses the check button first. The
  // cast gives both entries one type, without which the list could not be deduced.
  for (const char* finish : {static_cast<const char*>(nullptr), "Проверить"}) {
    dialogs_.onExec = [finish](QDialog& dialog) {
      auto* text = dialog.findChild<TScriptText*>();
      // Typing goes in at the cursor, so it is moved to the end first. The expected text then also
      // shows that the "\r\n" breaks come back as they went in.
      text->moveCursor(QTextCursor::End);
      QTest::keyClicks(text, "x;");
      if (finish) Click(dialog, finish);
      dialog.close();
    };
    EXPECT_EQ(editor_.Edit("begin\r\nend.\r\n", dialogs_), "begin\r\nend.\r\nx;");
  }
  EXPECT_EQ(dialogs_.execs, 2);
}

TEST_F(ScriptEditorTest, ColoursWhatTheLexerReads) {
  // Each line sets a trap: a word inside a comment, a brace inside a string, a comment running on
  // into the next line, and a type name inside (* *). Colouring by single words or single lines
  // would fail on them.
  editor_.SetText(
      "var i: integer; // begin\r\n"
      "begin s:='end { x'; { begin\r\n"
      "still comment } i:=1 -- end\r\n"
      "(* type *) end.");
  TScriptHighlighter* h = editor_.Highlighter();
  struct Case {
    int line, column;
    const char* kind;
  } cases[] = {
      {0, 0, "word"},     {0, 4, ""},         {0, 7, "type"},        {0, 19, "comment"},
      {1, 0, "word"},     {1, 9, "string"},   {1, 13, "string"},     {1, 20, "comment"},
      {2, 0, "comment"},  {2, 16, ""},        {2, 25, "comment"},    {3, 3, "comment"},
      {3, 11, "word"},
  };
  for (const Case& c : cases) EXPECT_EQ(h->KindAt(c.line, c.column), QString(c.kind)) << c.line << ":" << c.column;
}

// The tab is at column 7, so "begin" at column 8 is read as code again. A highlighter that ran the
// comment to the end of the line would show the user something the lexer does not do.
TEST_F(ScriptEditorTest, ALineCommentEndsAtATab) {
  editor_.SetText("// note\tbegin");
  EXPECT_EQ(editor_.Highlighter()->KindAt(0, 2), "comment");
  EXPECT_EQ(editor_.Highlighter()->KindAt(0, 8), "word");
}

// The first script calls host functions, so they must be known to the compiler even though no
// message may appear. The second would leave 5 as its result if it ran; the empty RunResult shows
// that it did not.
TEST_F(ScriptEditorTest, CheckCompilesWithoutRunning) {
  editor_.SetText("var i:integer;\r\nbegin i:=CurrentRow; if i>=0 then showmessage(StringAll(i,eoln,' '));end.");
  EXPECT_TRUE(editor_.Check());
  EXPECT_EQ(editor_.Verdict(), QString::fromUtf8("Ошибок нет."));
  editor_.SetText("begin Result:=5; end.");
  EXPECT_TRUE(editor_.Check());
  EXPECT_TRUE(InternalVar().RunResult().IsEmpty());
}

TEST_F(ScriptEditorTest, CheckShowsTheErrorAndGoesToItsLine) {
  editor_.SetText("begin\r\n  i := 1;\r\nend.");
  // Puts the cursor on the first line, so that finding it on the second afterwards is the work of
  // the check.
  editor_.ScriptText()->moveCursor(QTextCursor::Start);
  Click(editor_, "Проверить");
  EXPECT_TRUE(editor_.Verdict().contains("(2)")) << editor_.Verdict().toStdString();
  EXPECT_TRUE(editor_.Verdict().contains("<I>")) << editor_.Verdict().toStdString();
  EXPECT_EQ(editor_.ScriptText()->textCursor().blockNumber(), 1);
}

// The verdict's room is kept from the start: the button and the text stay
// where they are whatever a check says.
TEST_F(ScriptEditorTest, TheCheckButtonStaysInPlace) {
  editor_.show();
  editor_.SetText("begin end.");
  QWidget* button = nullptr;
  for (QPushButton* b : editor_.findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8("Проверить")) button = b;
  ASSERT_NE(button, nullptr);
  // Lets the layout settle before the positions are recorded; otherwise the first check might be
  // compared with a geometry that was not final.
  QCoreApplication::processEvents();
  const QRect before = button->geometry(), text = editor_.ScriptText()->geometry();
  // Goes from a good script to a faulty one and back, so the verdict changes in both directions.
  // Events are processed after each click because a layout change would take effect only then.
  for (const char* script : {"begin end.", "begin\r\n  i := 1;\r\nend.", "begin end."}) {
    editor_.SetText(script);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->geometry(), before) << script;
    EXPECT_EQ(editor_.ScriptText()->geometry(), text) << script;
  }
}

}  // namespace
}  // namespace dorvanel::test
