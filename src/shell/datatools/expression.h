#pragma once
// The expression evaluator: replaces every selected data cell by the value of
// an arithmetic expression. The expression is read by a table-driven
// shift-reduce (LR) parser with 15 stack places that evaluates while it
// reduces, over the tokens of the expression text.
//
// Grammar, tightest first: unary minus; "^" (right-associative); MOD; "*" and
// "/"; binary "+" and "-".
//   E -> E + T | E - T | T          T -> T * F | T / F | M
//   M -> M MOD F | F                F -> U ^ F | U
//   U -> - P | P                    P -> number | variable | func ( E ) | ( E )
// So -2^2 is (-2)^2, 2^3^2 is 2^9, and MOD may follow only the first factor
// of a term: 7 MOD 3 * 2 is (7 MOD 3) * 2, while 2 * 7 MOD 3 is refused.
//
// The missing value 2147483647 propagates through every operation. A math
// error (an argument outside its function's range, a zero divisor, a result
// that is not finite, "!" or a number that cannot be read where an operand
// starts) marks the cell and evaluation goes on.

#include "base/progress.h"
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {
class Document;
}

namespace expression {

enum TokenTypes { Plus, Minus, Times, Divide, Expo, OParen, CParen, Num, Func, EOL, Bad, ERR, Modu };

// The variables of the evaluator.
enum class Var : std::uint8_t {
    X, L, R, U, D, I, J, N, MEAN, MIN, MAX, INTEGRAL, SUM, STDEV, RANDOM, NORMAL,
    Column, // %name: the named sheet column
};

// One lexical token of the expression text.
struct Token {
    TokenTypes type = EOL;
    double value = 0;        // Num: a number
    bool isVar = false;      // Num: a variable, looked up when read
    Var var = Var::X;
    int column = -1;         // Var::Column: the sheet column, -1 when no column has the name
    bool conversionError = false; // Num: a number text that cannot be read
    std::string name;        // Func: the function's name
};

// A stack place: the parser state and the token's value or function name.
struct TokenRec {
    std::uint8_t State = 0;
    double Value = 0;
    std::string FuncName;
};

// The variable look-up for one cell (MathParserGetVar): the value of a
// variable token; sets mathError for a %name cell that is not a number.
using GetVar = std::function<double(const Token& token, bool& mathError)>;

// The parse error descriptions of codes 1 to 6.
std::string_view parseErrorDescription(int code);

class MathParser {
public:
    static constexpr int kStackSize = 15;

    // Reads the expression text into tokens (commas are taken as decimal
    // points). Names are resolved by findColumn: the sheet column named by a
    // "%" name (upper case, without the "%"), or -1.
    void setInput(std::string_view text, const std::function<int(std::string_view)>& findColumn);

    // Parses and evaluates the tokens; variables come from getVar. Afterwards
    // ParseError (with TokenError 1..6), MathError and ParseValue tell the outcome.
    void Parse(const GetVar& getVar);

    // Whether the expression reads RANDOM or NORMAL.
    bool drawsRandom() const;

    std::string FInput;
    bool ParseError = false;
    bool MathError = false;
    int TokenError = 0;
    double ParseValue = 0;

private:
    void NextToken();
    bool IsFunc(std::string_view word) const;
    bool IsVar(std::string_view word, Token& token) const;
    void Shift(std::uint8_t state);
    void Reduce(int rule);
    std::uint8_t GotoState(std::uint8_t state, int nonterminal) const;
    bool Push(const TokenRec& token);
    TokenRec Pop();
    void fail(int code);
    int unexpectedCode() const;
    double apply(int rule, const TokenRec* rhs);

    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    const GetVar* m_getVar = nullptr;
    TokenRec CurrToken;
    TokenTypes TokenType = EOL;
    std::array<TokenRec, kStackSize + 1> Stack{}; // [1..15]
    int StackTop = 0;
    std::function<int(std::string_view)> m_findColumn;
};

// The warning after an evaluation that produced math errors.
inline constexpr std::string_view kMathErrors = "There were math errors, cells marked with \"Error\"";

// Evaluates text for every selected data cell that holds a value (getcolumns;
// missing cells and "String" columns are left alone), writing the results in
// one update: "?" for a missing result, "Error" for a math error (one warning,
// kMathErrors, at the end), else the real in general format. The expression
// is parsed first: a parse error shows "<description> - aborting" and nothing
// changes. Returns whether the sheet was written (the document is then marked
// changed and one snapshot recorded). progress goes by cells; a cancellation
// throws base::Cancelled with the sheet partly written.
bool evaluateExpression(shell::Document& doc, std::string_view text, const base::ProgressCallback& progress = {});

} // namespace expression
