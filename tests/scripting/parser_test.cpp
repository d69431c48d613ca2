// The script language's front end: source text to the printed syntax tree,
// and compile errors with their line and column.
#include "scripting/lexer.h"
#include "scripting/parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scripting::CompileError;

// The printed tree, or "error: message @line:column".
std::string parsed(const std::string& source)
{
    // Turning a compile error into text lets one table compare good and bad sources in the same
    // way. Other exceptions are not caught, so they fail the test instead of passing for a syntax
    // error.
    try {
        return scripting::printProgram(scripting::parseScript(source));
    } catch (const CompileError& e) {
        return "error: " + std::string(e.what()) + " @" + std::to_string(e.line) + ":" + std::to_string(e.column);
    }
}

// Builds the deep and long inputs of the last test. A count of zero or less gives an empty string.
std::string repeated(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// One source text with the exact result expected from parsed(). The second field is a printed tree
// or an error line, and the tables below mix both kinds.
struct Case {
    const char* source;
    const char* tree;
};

// Compares whole printed trees, so a change in grouping, node order or printing format shows up
// here. Operators print in prefix form, which makes precedence visible: a + b * c becomes (+ a (*
// b c)).
TEST(ScriptParser, PrintsTheTreeOfEveryForm)
{
    // Parentheses leave no node of their own and only change the grouping. 'not' binds tighter
    // than '=', so not a = b is (= (not a) b), while shl and mod share a level and group from the
    // left. A name alone prints bare, but g() prints as (call g). Empty branches print as ().
    // Character codes join the text beside them: #$41#66 is 65 and 66, so 'AB', and #233 comes out
    // as two UTF-8 bytes. Constants print before variables even where the source declares them the
    // other way round.
    const Case cases[] = {
        // precedence and associativity
        {"x := a + b * c", "(main (:= x (+ a (* b c))))"},
        {"x := not a = b", "(main (:= x (= (not a) b)))"},
        {"x := -x div 2", "(main (:= x (div (- x) 2)))"},
        {"x := (a + b) * c", "(main (:= x (* (+ a b) c)))"},
        {"x := a or b and c", "(main (:= x (or a (and b c))))"},
        {"x := a - b - c", "(main (:= x (- (- a b) c)))"},
        {"x := a < b + 1", "(main (:= x (< a (+ b 1))))"},
        {"x := a xor b shl 2 mod 3", "(main (:= x (xor a (mod (shl b 2) 3))))"},
        {"x := a / b <> c shr 1", "(main (:= x (<> (/ a b) (shr c 1))))"},
        {"x := a <= b; y := a >= b; z := a > +b", "(main (:= x (<= a b)) (:= y (>= a b)) (:= z (> a (+ b))))"},
        {"x := not not -a", "(main (:= x (not (not (- a)))))"},
        // literals
        {"x := 'it''s'", "(main (:= x 'it''s'))"},
        {"s := 'a'#13#10'b'", "(main (:= s 'a'#13#10'b'))"},
        {"s := \"say \"\"hi\"\"\" + 'x'", "(main (:= s (+ 'say \"hi\"' 'x')))"},
        {"s := #$41#66; t := ''", "(main (:= s 'AB') (:= t ''))"},
        {"s := #233", "(main (:= s '\xc3\xa9'))"},
        {"n := $FF + $0d", "(main (:= n (+ 255 13)))"},
        {"r := 1.5E3; q := 2.5e-3; p := 7.25; o := 1e100",
         "(main (:= r 1500.0) (:= q 0.0025) (:= p 7.25) (:= o 1E100))"},
        {"r := .5", "error: Expression expected @1:6"},
        // case-insensitive keywords, names kept as written
        {"BEGIN If A tHeN B ELSE c END", "(main (begin (if A B else c)))"},
        // comments
        {"x := 1; // note\n{ block\n comment } y := 2; (* old\n *) z := 3", "(main (:= x 1) (:= y 2) (:= z 3))"},
        // calls, members, indexing, the array constructor
        {"f; g(); h(1, 'a'); obj.method; obj.method(2); ShowMessage('x')",
         "(main f (call g) (call h 1 'a') (. obj method) (call (. obj method) 2) (call ShowMessage 'x'))"},
        {"a[i, j] := a[i][j] + 1", "(main (:= (index a i j) (+ (index (index a i) j) 1)))"},
        {"s[1] := 'x'; Button1.Caption := 'Run'; x := f(1)[2]",
         "(main (:= (index s 1) 'x') (:= (. Button1 Caption) 'Run') (:= x (index (call f 1) 2)))"},
        {"v := [1, 2.5, 'x']; e := []; textout([a, [b]])",
         "(main (:= v [1 2.5 'x']) (:= e []) (call textout [a [b]]))"},
        // statements
        {"if a then b := 1 else if c then b := 2", "(main (if a (:= b 1) else (if c (:= b 2))))"},
        {"if a then else b; if c then", "(main (if a () else b) (if c ()))"},
        {"case n of 1: a; 2, 3: b; 4..6, 8: c; else d; e end",
         "(main (case n (1: a) (2 3: b) ((.. 4 6) 8: c) (else d e)))"},
        {"case s of 'a': x := 1; 'b'..'c': ; -1: y := 2; end",
         "(main (case s ('a': (:= x 1)) ((.. 'b' 'c'): ()) ((- 1): (:= y 2))))"},
        {"for i := 1 to 10 do s := s + i; for j := n downto 1 do begin end",
         "(main (for i 1 to 10 (:= s (+ s i))) (for j n downto 1 (begin)))"},
        {"while i < 3 do i := i + 1; repeat i := i - 1; j := 0 until i = 0",
         "(main (while (< i 3) (:= i (+ i 1))) (repeat (:= i (- i 1)) (:= j 0) until (= i 0)))"},
        {"try x := 1; except raise end; try f finally g; end",
         "(main (try (:= x 1) except (raise)) (try f finally g))"},
        {"raise Exception.Create('bad')", "(main (raise (call (. Exception Create) 'bad')))"},
        {"while true do begin if a then break; if b then continue; exit end",
         "(main (while true (begin (if a (break)) (if b (continue)) (exit))))"},
        // declarations and the shapes of a script
        {"", "(main)"},
        {"begin end.", "(main)"},
        {"begin x := 1 end. this text is ignored", "(main (:= x 1))"},
        {"begin x := 1 end; y := 2", "(main (begin (:= x 1)) (:= y 2))"},
        {"var x, y: integer; const n = 3; x := n", "(const n 3)\n(var x y: integer)\n(main (:= x n))"},
        // a section goes on while a name is declared; the first statement ends it
        {"var a; b: real; c; x := 1", "(var a)\n(var b: real)\n(var c)\n(main (:= x 1))"},
        {"const n = 3; m: integer = 4; f(n)", "(const n 3)\n(const m: integer 4)\n(main (call f n))"},
        {"var a: array of real; b: array[1..3, 0..n - 1] of Integer; c; d: TButton; e: array of array of string;",
         "(var a: (array of real))\n(var b: (array (.. 1 3) (.. 0 (- n 1)) of Integer))\n(var c)\n(var d: TButton)\n"
         "(var e: (array of (array of string)))\n(main)"},
        {"program Demo;\n"
         "uses Classes, SysUtils;\n"
         "const Limit: integer = 10;\n"
         "var total: real;\n"
         "function Twice(x: real): real;\n"
         "begin\n"
         "  Result := 2 * x\n"
         "end;\n"
         "procedure Add(var acc: real; const step, n);\n"
         "var i: integer;\n"
         "const k = 1;\n"
         "begin\n"
         "  for i := k to n do acc := acc + step;\n"
         "end;\n"
         "function Half(a): real; begin Half := a / 2; end;\n"
         "procedure Nothing; begin end;\n"
         "begin\n"
         "  total := Twice(Limit);\n"
         "  Add(total, 0.5, 4);\n"
         "end.\n",
         "(program Demo)\n(uses Classes SysUtils)\n(const Limit: integer 10)\n(var total: real)\n"
         "(function Twice ((x: real)): real (begin (:= Result (* 2 x))))\n"
         "(procedure Add ((var acc: real) (const step) (const n)) (const k 1) (var i: integer) "
         "(begin (for i k to n (:= acc (+ acc step)))))\n"
         "(function Half ((a)): real (begin (:= Half (/ a 2))))\n"
         "(procedure Nothing () (begin))\n"
         "(main (:= total (call Twice Limit)) (call Add total 0.5 4))"},
        {"function Beep(f, d: integer): boolean; stdcall; external 'kernel32.dll' name 'Beep';\nBeep(1, 2)",
         "(function Beep ((f: integer) (d: integer)): boolean external 'kernel32.dll' name 'Beep')\n"
         "(main (call Beep 1 2))"},
    };
    // The rows have no names, so the source text itself identifies a failing one.
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.source), c.tree) << c.source;
}

// Checks which token gives a node its position, since an operator or call node does not start at
// its leftmost character. Lines and columns both count from 1.
TEST(ScriptParser, NodesCarryTheirLineAndColumn)
{
    const scripting::Program p = scripting::parseScript("x := 1;\n  if a then\n    f(b + c)");
    // Stops the test here if the count is wrong, because the next line indexes main[1].
    ASSERT_EQ(p.main.size(), 2u);
    const scripting::Stmt& ifStmt = *p.main[1];
    EXPECT_EQ(ifStmt.pos.line, 2);
    EXPECT_EQ(ifStmt.pos.column, 3);
    // The body of the 'if' starts with its 'then' branch, here the statement that holds the call.
    const scripting::Expr& call = *ifStmt.body[0]->expr;
    EXPECT_EQ(call.pos.line, 3);
    EXPECT_EQ(call.pos.column, 6); // the parenthesis that makes it a call
    // Operand 0 is the called name, so the first argument is operand 1.
    const scripting::Expr& sum = *call.operands[1];
    EXPECT_EQ(sum.pos.line, 3);
    EXPECT_EQ(sum.pos.column, 9); // the operator
    EXPECT_EQ(sum.operands[1]->pos.column, 11);
}

// Each row pins the message and the exact position, so moving the point where an error is raised
// breaks a row even if the wording stays.
TEST(ScriptParser, CompileErrorsGiveTheirLineAndColumn)
{
    // Unterminated strings and comments are reported where they open, not where the text runs out.
    // A missing word at the end of the text is reported just past it: "begin x := 1" has 12
    // characters, so 'end' is expected at column 13. Columns count characters, not bytes: the
    // second two-byte letter is at column 10, where bytes would give 11. Nine dimensions fail at
    // the ninth, which starts at column 14 + 8 * 6 = 62. The last row is a valid script, kept to
    // show that a space after the final dot does no harm.
    const Case cases[] = {
        // a ';' left off at the end of line 5 is reported there, after the last token
        {"var x;\nbegin\n  x := 1;\n  x := 2;\n  x := 3\n  x := 4;\nend.", "error: ';' expected @5:9"},
        // on the same line, at the offending token
        {"x := 1 y := 2", "error: ';' expected @1:8"},
        {"x := 1;\n  s := 'abc\ny := 2;", "error: Unterminated string @2:8"},
        {"x := \"abc", "error: Unterminated string @1:6"},
        {"x := 1;\n{ open\nmore\nx := 2", "error: Unterminated comment @2:1"},
        {"x := 1; (* open *\n)", "error: Unterminated comment @1:9"},
        {"if a then x := 1;\nelse x := 2", "error: Misplaced 'else' @2:1"},
        {"with obj do x := 1", "error: 'with' is not supported @1:1"},
        {"begin x := 1", "error: 'end' expected @1:13"},
        {"repeat x := 1", "error: 'until' expected @1:14"},
        {"try x := 1 end", "error: 'except' or 'finally' expected @1:12"},
        {"if a b", "error: 'then' expected @1:6"},
        {"a[1]", "error: ':=' expected @1:5"},
        {"f(1) := 2", "error: Cannot assign to this expression @1:6"},
        {"1 + 2", "error: Statement expected @1:1"},
        {"x := ", "error: Expression expected @1:6"},
        {"var 1", "error: Identifier expected @1:5"},
        {"x := a[]", "error: Expression expected @1:8"},
        {"x := 1 ? 2", "error: Unexpected character '?' @1:8"},
        {"x := '\xc3\xa9' \xc3\xa9", "error: Unexpected character '\xc3\xa9' @1:10"},
        {"n := 99999999999999999999", "error: Number too large @1:6"},
        {"n := $10000000000000000", "error: Number too large @1:6"},
        {"r := 1e400", "error: Number too large @1:6"},
        {"r := 1e", "error: Invalid number @1:6"},
        {"s := 'a'#", "error: Invalid character code @1:9"},
        {"s := #1114112", "error: Invalid character code @1:6"},
        {"procedure p; x := 1;", "error: 'begin' expected @1:14"},
        {"var a: array[1..1, 1..1, 1..1, 1..1, 1..1, 1..1, 1..1, 1..1, 1..1] of real;",
         "error: An array has 1 to 8 dimensions @1:62"},
        {"program ;", "error: Identifier expected @1:9"},
        {"begin end. ", "(main)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.source), c.tree) << c.source;
}

// The expected columns show where parsing stops. A repeated piece of width w that starts at column
// c has its 201st copy at c + 200 * w, so a change to the limit moves these numbers.
TEST(ScriptParser, HostileTextsGiveCompileErrorsNotCrashes)
{
    // 200 levels of parentheses parse, 201 do not; 100,000 stop at the same
    // limit without walking the stack down.
    EXPECT_EQ(parsed("x := " + repeated("(", 200) + "1" + repeated(")", 200)), "(main (:= x 1))");
    // The first parenthesis is at column 6, so the 201st is at 206.
    EXPECT_EQ(parsed("x := " + repeated("(", 201) + "1" + repeated(")", 201)), "error: Nesting too deep @1:206");
    EXPECT_EQ(parsed("x := " + repeated("(", 100000) + "1" + repeated(")", 100000)), "error: Nesting too deep @1:206");
    // Unary minus counts towards the same limit, though it has no closing token.
    EXPECT_EQ(parsed("x := " + repeated("-", 100000) + "1"), "error: Nesting too deep @1:206");
    // Each "f(" is two characters wide, so the 201st parenthesis is at 7 + 200 * 2 = 407. The
    // error points at the parenthesis, not the name.
    EXPECT_EQ(parsed("x := " + repeated("f(", 100000)), "error: Nesting too deep @1:407");
    EXPECT_EQ(parsed("x := " + repeated("[", 100000)), "error: Nesting too deep @1:206");
    // Types nest under the same limit: "array of " is nine characters wide and starts at column 8,
    // so the 201st is at 8 + 200 * 9 = 1808.
    EXPECT_EQ(parsed("var a: " + repeated("array of ", 100000) + "real;"), "error: Nesting too deep @1:1808");
    // statements: 200 nested blocks parse, 201 do not
    EXPECT_EQ(parsed(repeated("begin ", 200) + repeated("end ", 200)).substr(0, 13), "(main (begin ");
    // The 201st "begin " starts at 1 + 200 * 6 = 1201. The accepted case above compares only the
    // first 13 characters, enough to tell a tree from an error without spelling out 200 levels.
    EXPECT_EQ(parsed(repeated("begin ", 201) + repeated("end ", 201)), "error: Nesting too deep @1:1201");
    // An 'if' nested as the branch of another counts as a level too: 1 + 200 * 10 = 2001.
    EXPECT_EQ(parsed(repeated("if a then ", 100000) + "x := 1"), "error: Nesting too deep @1:2001");
    // long chains of operators and members build no tree too high to walk
    EXPECT_EQ(parsed("x := 1" + repeated(" + 1", 998)).substr(0, 12), "(main (:= x ");
    // The first plus is at column 8 and they come every four characters, so column 4004 is the
    // 1000th. Such a chain groups from the left and grows one level per operator without any
    // nesting in the source, so it needs a limit of its own.
    EXPECT_EQ(parsed("x := 1" + repeated(" + 1", 100000)), "error: Expression too complex @1:4004");
    // The first dot is at column 7 and they come every two characters, so 2005 is again the 1000th
    // link.
    EXPECT_EQ(parsed("x := a" + repeated(".b", 100000)), "error: Expression too complex @1:2005");
    // the size limit comes before any reading
    EXPECT_EQ(parsed(std::string(scripting::kMaxScriptBytes + 1, ' ')), "error: Script too large @1:1");
    // A text of exactly the limit is still accepted, and one of only spaces gives an empty
    // program.
    EXPECT_EQ(parsed(std::string(scripting::kMaxScriptBytes, ' ')), "(main)");
}

} // namespace
