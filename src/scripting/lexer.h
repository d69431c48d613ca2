#pragma once
// The script language's tokens, read one at a time from the source text.
// Identifiers and keywords are case-insensitive; comments are `//` to the
// line end, `{ }` and `(* *)`; strings are in single or double quotes (the
// quote doubled inside) and join with adjacent character codes #13, #$0D;
// numbers are integers, hexadecimal $FF and reals with "." and an optional
// exponent.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scripting {

// A compile error: our message and the 1-based line and column of the
// offending text.
class CompileError : public std::runtime_error {
public:
    CompileError(const std::string& message, int line, int column)
        : std::runtime_error(message), line(line), column(column)
    {
    }
    int line;
    int column;
};

enum class Tok {
    End,
    Identifier,
    Integer,
    Real,
    String,
    // symbols
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Assign,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semicolon,
    Colon,
    Dot,
    DotDot,
    // keywords
    And,
    Array,
    Begin,
    Break,
    Case,
    Const,
    Continue,
    Div,
    Do,
    Downto,
    Else,
    EndKw,
    Except,
    Exit,
    External,
    Finally,
    For,
    Function,
    If,
    Mod,
    Not,
    Of,
    Or,
    Procedure,
    Program,
    Raise,
    Repeat,
    Shl,
    Shr,
    Then,
    To,
    Try,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor
};

// How a token kind is written in messages: "';'", "'end'", "Identifier".
std::string tokenName(Tok kind);

struct Token {
    Tok kind = Tok::End;
    std::string text; // identifier as written, or the string's value
    std::int64_t integer = 0;
    double real = 0.0;
    int line = 1;
    int column = 1;
    int endColumn = 1; // column just after the token
};

class Lexer {
public:
    explicit Lexer(std::string_view source) : src_(source) {}
    // The next token; End at the end of the text and thereafter.
    Token next();

private:
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }
    bool atEnd() const { return pos_ >= src_.size(); }
    void advance();
    void skipBlanksAndComments();
    void readNumber(Token& t);
    void readStringLiteral(Token& t);
    void readIdentifier(Token& t);
    [[noreturn]] void error(const std::string& message, int line, int column) const;

    std::string_view src_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

} // namespace scripting
