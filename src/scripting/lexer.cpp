/*
 * Turns script source into tokens in one forward pass, with one character of state behind it: a
 * byte offset plus the line and column that go with it. Each call of next() skips blanks and
 * comments, notes where the token starts, and picks a reader by the first character; the readers
 * consume text through advance(), which keeps offset, line and column in step. Words are looked up
 * in a keyword table built on first use, and the same table supplies keyword names for messages.
 * Bad input ends the pass with a CompileError carrying the position at fault.
 */
#include "scripting/lexer.h"

#include "base/format.h"
#include "base/textcodec.h"

#include <array>
#include <unordered_map>

namespace scripting {

namespace {

struct Keyword {
    const char* text;
    Tok kind;
};

// Spellings must be lower case, because readIdentifier() folds a word before looking it up. The
// array size has to match the number of rows: a row too few would leave a null text for
// keywordMap() to read.
constexpr std::array<Keyword, 38> kKeywords = {{{"and", Tok::And},
                                                {"array", Tok::Array},
                                                {"begin", Tok::Begin},
                                                {"break", Tok::Break},
                                                {"case", Tok::Case},
                                                {"const", Tok::Const},
                                                {"continue", Tok::Continue},
                                                {"div", Tok::Div},
                                                {"do", Tok::Do},
                                                {"downto", Tok::Downto},
                                                {"else", Tok::Else},
                                                {"end", Tok::EndKw},
                                                {"except", Tok::Except},
                                                {"exit", Tok::Exit},
                                                {"external", Tok::External},
                                                {"finally", Tok::Finally},
                                                {"for", Tok::For},
                                                {"function", Tok::Function},
                                                {"if", Tok::If},
                                                {"mod", Tok::Mod},
                                                {"not", Tok::Not},
                                                {"of", Tok::Of},
                                                {"or", Tok::Or},
                                                {"procedure", Tok::Procedure},
                                                {"program", Tok::Program},
                                                {"raise", Tok::Raise},
                                                {"repeat", Tok::Repeat},
                                                {"shl", Tok::Shl},
                                                {"shr", Tok::Shr},
                                                {"then", Tok::Then},
                                                {"to", Tok::To},
                                                {"try", Tok::Try},
                                                {"until", Tok::Until},
                                                {"uses", Tok::Uses},
                                                {"var", Tok::Var},
                                                {"while", Tok::While},
                                                {"with", Tok::With},
                                                {"xor", Tok::Xor}}};

// The length of "procedure", the longest entry. It sizes the buffer in readIdentifier(), and
// longer words skip the lookup, so a longer keyword added to the table would not be recognised
// until this grows.
constexpr std::size_t kLongestKeyword = 9;

// Built once, on the first call. The keys are views of the string literals in kKeywords, which
// live as long as the program.
const std::unordered_map<std::string_view, Tok>& keywordMap()
{
    static const auto map = [] {
        std::unordered_map<std::string_view, Tok> m;
        for (const Keyword& k : kKeywords)
            m.emplace(k.text, k.kind);
        return m;
    }();
    return map;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentChar(char c)
{
    return isIdentStart(c) || isDigit(c);
}

// Expects a character that passed isHexDigit(). Setting bit 0x20 turns a capital into its small
// letter, so 'B' and 'b' both give 98 - 97 + 10 = 11.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

} // namespace

std::string tokenName(Tok kind)
{
    switch (kind) {
    case Tok::End:
        return "End of script";
    case Tok::Identifier:
        return "Identifier";
    case Tok::Integer:
    case Tok::Real:
        return "Number";
    case Tok::String:
        return "String";
    case Tok::Plus:
        return "'+'";
    case Tok::Minus:
        return "'-'";
    case Tok::Star:
        return "'*'";
    case Tok::Slash:
        return "'/'";
    case Tok::Equal:
        return "'='";
    case Tok::NotEqual:
        return "'<>'";
    case Tok::Less:
        return "'<'";
    case Tok::Greater:
        return "'>'";
    case Tok::LessEqual:
        return "'<='";
    case Tok::GreaterEqual:
        return "'>='";
    case Tok::Assign:
        return "':='";
    case Tok::LParen:
        return "'('";
    case Tok::RParen:
        return "')'";
    case Tok::LBracket:
        return "'['";
    case Tok::RBracket:
        return "']'";
    case Tok::Comma:
        return "','";
    case Tok::Semicolon:
        return "';'";
    case Tok::Colon:
        return "':'";
    case Tok::Dot:
        return "'.'";
    case Tok::DotDot:
        return "'..'";
    default:
        break;
    }
    // Keywords are found by a linear search of the table, so a new one needs no case above.
    for (const Keyword& k : kKeywords)
        if (k.kind == kind)
            return std::string("'") + k.text + "'";
    return "?";
}

void Lexer::error(const std::string& message, int line, int column) const
{
    throw CompileError(message, line, column);
}

// The one place where the position moves. It reads without a bounds check, so callers must know
// that a character is left.
void Lexer::advance()
{
    const char c = src_[pos_++];
    if (c == '\n') {
        ++line_;
        column_ = 1;
    } else if (c == '\r') {
        // In a CR LF pair the CR changes nothing and the LF that follows counts the line; a CR
        // alone counts as a line end itself. Without the look ahead, CR LF text would number its
        // lines twice.
        if (peek() != '\n') {
            ++line_;
            column_ = 1;
        }
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column_;
    }
}

void Lexer::skipBlanksAndComments()
{
    // Loops because blanks and comments may follow one another in any mix. At the end of the text
    // peek() gives '\0', which matches no branch and returns.
    for (;;) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            // Stops in front of the line end, which the next round takes as a blank. Testing
            // atEnd() as well as the characters lets a NUL byte inside the comment pass as
            // ordinary text.
            while (!atEnd() && peek() != '\n' && peek() != '\r')
                advance();
        } else if (c == '{' || (c == '(' && peek(1) == '*')) {
            // Kept from the opening mark, so that an unterminated comment is reported where it
            // starts and not at the end of the script.
            const int line = line_, column = column_;
            const bool brace = c == '{';
            advance();
            // Both characters of "(*" are consumed before the search for the end, so "(*)" does
            // not close itself.
            if (!brace)
                advance();
            for (;;) {
                if (atEnd())
                    error("Unterminated comment", line, column);
                // The first matching end mark closes the comment, so comments of the same kind do
                // not nest. The other kind's marks are plain text here: "{ *) }" is one comment.
                if (brace ? peek() == '}' : (peek() == '*' && peek(1) == ')'))
                    break;
                advance();
            }
            advance();
            if (!brace)
                advance();
        } else {
            return;
        }
    }
}

Token Lexer::next()
{
    skipBlanksAndComments();
    // A new token has the kind End, which is what the early return below hands out, again on each
    // further call.
    Token t;
    t.line = line_;
    t.column = column_;
    if (atEnd()) {
        t.endColumn = column_;
        return t;
    }
    const char c = peek();
    if (isIdentStart(c)) {
        readIdentifier(t);
    } else if (isDigit(c) || c == '$') {
        readNumber(t);
    } else if (c == '\'' || c == '"' || c == '#') {
        readStringLiteral(t);
    } else {
        // One character of look-ahead settles the two-character symbols, longest match first: "<="
        // is one token, while "< =" is two. At the end of the text d is '\0', which leaves the
        // one-character symbol.
        const char d = peek(1);
        Tok kind = Tok::End;
        int length = 1;
        switch (c) {
        case '+':
            kind = Tok::Plus;
            break;
        case '-':
            kind = Tok::Minus;
            break;
        case '*':
            kind = Tok::Star;
            break;
        case '/':
            kind = Tok::Slash;
            break;
        case '=':
            kind = Tok::Equal;
            break;
        case '(':
            kind = Tok::LParen;
            break;
        case ')':
            kind = Tok::RParen;
            break;
        case '[':
            kind = Tok::LBracket;
            break;
        case ']':
            kind = Tok::RBracket;
            break;
        case ',':
            kind = Tok::Comma;
            break;
        case ';':
            kind = Tok::Semicolon;
            break;
        case ':':
            kind = d == '=' ? Tok::Assign : Tok::Colon;
            length = d == '=' ? 2 : 1;
            break;
        case '.':
            kind = d == '.' ? Tok::DotDot : Tok::Dot;
            length = d == '.' ? 2 : 1;
            break;
        case '<':
            kind = d == '=' ? Tok::LessEqual : d == '>' ? Tok::NotEqual : Tok::Less;
            length = (d == '=' || d == '>') ? 2 : 1;
            break;
        case '>':
            kind = d == '=' ? Tok::GreaterEqual : Tok::Greater;
            length = d == '=' ? 2 : 1;
            break;
        default: {
            std::string shown;
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7F) {
                shown = std::string("'") + c + "'";
            } else if (u >= 0xC0) { // a whole UTF-8 sequence
                // Takes the lead byte and up to three continuation bytes, so the message shows the
                // character whole. The '\0' from peek() stops the count at the end of the text.
                std::size_t n = 1;
                while (n < 4 && (static_cast<unsigned char>(peek(n)) & 0xC0) == 0x80)
                    ++n;
                shown = "'" + std::string(src_.substr(pos_, n)) + "'";
            } else {
                // Control characters and stray continuation bytes are shown by number: a BEL byte
                // appears as #7.
                shown = "#" + std::to_string(u);
            }
            error("Unexpected character " + shown, line_, column_);
        }
        }
        t.kind = kind;
        for (int i = 0; i < length; ++i)
            advance();
    }
    // No token spans a line end, as strings may not contain one, so this column belongs to the
    // same line as t.column.
    t.endColumn = column_;
    return t;
}

void Lexer::readIdentifier(Token& t)
{
    const std::size_t start = pos_;
    while (isIdentChar(peek()))
        advance();
    const std::string_view word = src_.substr(start, pos_ - start);
    t.kind = Tok::Identifier;
    // Also keeps the copy below within the buffer.
    if (word.size() <= kLongestKeyword) {
        char buffer[kLongestKeyword];
        // Only capitals get bit 0x20. Setting it on every character would turn '_' (0x5F) into
        // 0x7F.
        for (std::size_t i = 0; i < word.size(); ++i)
            buffer[i] = static_cast<char>(word[i] | ((word[i] >= 'A' && word[i] <= 'Z') ? 0x20 : 0));
        const auto found = keywordMap().find(std::string_view(buffer, word.size()));
        // A keyword leaves t.text empty; an identifier keeps its spelling, capitals included.
        if (found != keywordMap().end()) {
            t.kind = found->second;
            return;
        }
    }
    t.text = std::string(word);
}

void Lexer::readNumber(Token& t)
{
    const int line = line_, column = column_;
    if (peek() == '$') {
        advance();
        if (!isHexDigit(peek()))
            error("Invalid number", line, column);
        std::uint64_t v = 0;
        int digits = 0;
        // Leading zeros are not counted, so the limit is 16 significant digits, exactly 64 bits,
        // and v cannot overflow. All 64 bits may be used: $FFFFFFFFFFFFFFFF becomes -1.
        while (isHexDigit(peek())) {
            if (v != 0 || peek() != '0')
                ++digits;
            if (digits > 16)
                error("Number too large", line, column);
            v = v * 16 + static_cast<std::uint64_t>(hexValue(peek()));
            advance();
        }
        t.kind = Tok::Integer;
        t.integer = static_cast<std::int64_t>(v);
        return;
    }
    const std::size_t start = pos_;
    bool isReal = false;
    while (isDigit(peek()))
        advance();
    // The point belongs to the number only when a digit follows. "1..5" therefore reads as 1, '..'
    // and 5.
    if (peek() == '.' && isDigit(peek(1))) {
        isReal = true;
        advance();
        while (isDigit(peek()))
            advance();
    }
    // An 'e' directly after the digits must begin an exponent, so "2e" and "2else" are errors
    // rather than a number and a word. A valid exponent makes the number a real even when it is
    // whole, as in 1e5.
    if (peek() == 'e' || peek() == 'E') {
        const char after = peek(1);
        if (isDigit(after) || ((after == '+' || after == '-') && isDigit(peek(2)))) {
            isReal = true;
            advance();
            // Steps over the sign; the test above has already made sure that a digit comes after
            // it.
            if (!isDigit(peek()))
                advance();
            while (isDigit(peek()))
                advance();
        } else {
            error("Invalid number", line, column);
        }
    }
    const std::string_view text = src_.substr(start, pos_ - start);
    if (isReal) {
        const auto v = base::tryParseReal(text, '.');
        if (!v)
            error("Number too large", line, column);
        t.kind = Tok::Real;
        t.real = *v;
        return;
    }
    std::int64_t v = 0;
    for (char d : text) {
        // Each step is checked, so the largest literal is 9223372036854775807. A minus sign is a
        // token of its own and does not extend the range by one.
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, d - '0', &v))
            error("Number too large", line, column);
    }
    t.kind = Tok::Integer;
    t.integer = v;
}

void Lexer::readStringLiteral(Token& t)
{
    t.kind = Tok::String;
    // Each round reads one quoted piece or one character code and appends it to the same token:
    // 'a'#13"b" gives a, a carriage return and b. A blank between pieces ends the token.
    for (;;) {
        const char c = peek();
        // Taken anew for each piece, so an error points at the faulty piece, not at the start of
        // the whole literal.
        const int line = line_, column = column_;
        if (c == '\'' || c == '"') {
            advance();
            for (;;) {
                if (atEnd() || peek() == '\n' || peek() == '\r')
                    error("Unterminated string", line, column);
                // A quote followed by the same quote is text, and the second one is appended
                // below; otherwise the piece is over. So '''' yields a single quote and '' an
                // empty string. The other kind of quote needs no doubling.
                if (peek() == c) {
                    advance();
                    if (peek() != c)
                        break;
                }
                t.text += peek();
                advance();
            }
        } else if (c == '#') {
            advance();
            std::uint32_t cp = 0;
            bool any = false;
            const bool hex = peek() == '$';
            if (hex)
                advance();
            while (hex ? isHexDigit(peek()) : isDigit(peek())) {
                any = true;
                cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(hexValue(peek()));
                advance();
                // Tested after each digit, which keeps cp small enough for the next multiplication
                // not to overflow 32 bits.
                if (cp > 0x10FFFF)
                    error("Invalid character code", line, column);
            }
            // A '#' without digits is refused, and so are the surrogates D800 to DFFF, which are
            // not characters and have no valid UTF-8 form.
            if (!any || (cp >= 0xD800 && cp <= 0xDFFF))
                error("Invalid character code", line, column);
            base::appendUtf8(t.text, static_cast<char32_t>(cp));
        } else {
            return;
        }
    }
}

} // namespace scripting
