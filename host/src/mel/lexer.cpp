/*
 * Scans MEL source into tokens on demand from any offset rather than ahead of time, so the parser
 * can ask for either mode at any position. The constructor records where each line starts, for
 * lineOf. scan reads expression tokens, while scanCommandArg reads flags and bare words and hands
 * quotes, variables, brackets and the end of a statement back to scan. Both first pass through
 * skipBlanks, and numbers in both modes are checked with strictNumber, which sorts them into
 * int-sized integers and everything else.
 */
#include "mel/lexer.h"

#include "mel/command_host.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace loom::mel {

namespace {

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Characters that end an unquoted word of command syntax.
bool endsWord(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == '"' || c == '`' || c == '}' || c == '(' || c == ')';
}

const char* const kTwoCharOps[] = {"<<", ">>", "==", "!=", "<=", ">=", "&&", "||", "++", "--",
                                    "+=", "-=", "*=", "/=", "%=", "^="};

Token make(Token::Kind kind, std::string text, std::size_t start, std::size_t end) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.start = start;
    t.end = end;
    return t;
}

}  // namespace

Lexer::Lexer(std::string_view source) : source_(source) {
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < source_.size(); ++i)
        if (source_[i] == '\n') lineStarts_.push_back(i + 1);
}

int Lexer::lineOf(std::size_t pos) const {
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
    return int(it - lineStarts_.begin());
}

std::size_t Lexer::skipBlanks(std::size_t pos) const {
    const std::size_t n = source_.size();
    while (pos < n) {
        const char c = source_[pos];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos;
        } else if (c == '/' && pos + 1 < n && source_[pos + 1] == '/') {
            while (pos < n && source_[pos] != '\n') ++pos;
        } else if (c == '/' && pos + 1 < n && source_[pos + 1] == '*') {
            // An unclosed block comment swallows the rest of the text, so the next token is End.
            const std::size_t close = source_.find("*/", pos + 2);
            pos = close == std::string_view::npos ? n : close + 2;
        } else {
            break;
        }
    }
    return pos;
}

Token Lexer::scanString(std::size_t pos) const {
    std::string value;
    std::size_t i = pos + 1;
    const std::size_t n = source_.size();
    while (i < n && source_[i] != '"') {
        // A run without quotes or escapes is taken whole (a scene file's mesh is one long string).
        std::size_t end = i;
        while (end < n && source_[end] != '"' && source_[end] != '\\') ++end;
        if (end > i) {
            value.append(source_.data() + i, end - i);
            i = end;
            continue;
        }
        char c = source_[i];
        // A backslash that is the last character of the text falls through here and is kept
        // literally, then the loop ends and the string is reported unterminated.
        if (c == '\\' && i + 1 < n) {
            ++i;
            switch (source_[i]) {
            case 'n': c = '\n'; break;
            case 't': c = '\t'; break;
            case 'r': c = '\r'; break;
            default: c = source_[i]; break;  // \" \\ and any other escaped character stand for themselves
            }
        }
        value += c;
        ++i;
    }
    // The error token spans from the opening quote to the end of the text, while a good token's
    // end includes its closing quote.
    if (i >= n) return make(Token::Kind::Error, "Unterminated string", pos, n);
    return make(Token::Kind::String, std::move(value), pos, i + 1);
}

Token Lexer::scanNumber(std::size_t pos) const {
    const std::size_t n = source_.size();
    std::size_t i = pos;
    // Hex is only recognised after a leading "0x", with no fraction or exponent. Validity is left
    // to strictNumber.
    if (i + 1 < n && source_[i] == '0' && (source_[i + 1] == 'x' || source_[i + 1] == 'X')) {
        i += 2;
        while (i < n && std::isxdigit(static_cast<unsigned char>(source_[i]))) ++i;
    } else {
        while (i < n && isDigit(source_[i])) ++i;
        if (i < n && source_[i] == '.') {
            ++i;
            while (i < n && isDigit(source_[i])) ++i;
        }
        if (i < n && (source_[i] == 'e' || source_[i] == 'E')) {
            // The exponent is taken only when digits follow it. In "2e" the number stops at "2"
            // and the 'e' is left for the next token.
            std::size_t j = i + 1;
            if (j < n && (source_[j] == '+' || source_[j] == '-')) ++j;
            if (j < n && isDigit(source_[j])) {
                while (j < n && isDigit(source_[j])) ++j;
                i = j;
            }
        }
    }
    const std::string text(source_.substr(pos, i - pos));
    double value = 0.0;
    bool isInteger = false;
    if (!strictNumber(text, value, isInteger))
        return make(Token::Kind::Error, "Bad number \"" + text + "\"", pos, i);
    // An integer outside the 32-bit int range becomes a Float token. For example, "3000000000" is
    // an integer but too large, so it is read as a Float.
    const bool fitsInt = isInteger && value <= 2147483647.0 && value >= -2147483648.0;
    Token t = make(fitsInt ? Token::Kind::Int : Token::Kind::Float, text, pos, i);
    t.number = value;
    return t;
}

Token Lexer::scan(std::size_t pos) const {
    pos = skipBlanks(pos);
    const std::size_t n = source_.size();
    if (pos >= n) return make(Token::Kind::End, {}, n, n);
    const char c = source_[pos];
    if (c == '"') return scanString(pos);
    if (c == '`') return make(Token::Kind::Backquote, "`", pos, pos + 1);
    if (c == '$') {
        std::size_t i = pos + 1;
        if (i >= n || !isIdentStart(source_[i])) return make(Token::Kind::Error, "Bad variable name", pos, i);
        while (i < n && isIdentChar(source_[i])) ++i;
        return make(Token::Kind::Variable, std::string(source_.substr(pos + 1, i - pos - 1)), pos, i);
    }
    if (isIdentStart(c)) {
        std::size_t i = pos;
        while (i < n && isIdentChar(source_[i])) ++i;
        return make(Token::Kind::Ident, std::string(source_.substr(pos, i - pos)), pos, i);
    }
    // A '.' begins a number only when a digit follows it, as in ".5". Otherwise it is the member
    // operator.
    if (isDigit(c) || (c == '.' && pos + 1 < n && isDigit(source_[pos + 1]))) return scanNumber(pos);
    // Two-character operators are tried before single characters, so "<<" and "+=" are not split.
    // At the last character the two-character compare cannot match.
    for (const char* op : kTwoCharOps)
        if (source_.compare(pos, 2, op) == 0) return make(Token::Kind::Op, op, pos, pos + 2);
    if (std::string_view("+-*/%^!<>=?:;,()[]{}.|&").find(c) != std::string_view::npos)
        return make(Token::Kind::Op, std::string(1, c), pos, pos + 1);
    return make(Token::Kind::Error, std::string("Unexpected character '") + c + "'", pos, pos + 1);
}

Token Lexer::scanCommandArg(std::size_t pos) const {
    pos = skipBlanks(pos);
    const std::size_t n = source_.size();
    if (pos >= n) return make(Token::Kind::End, {}, n, n);
    const char c = source_[pos];
    // These characters begin something that expression mode already reads ("<<" opens a vector).
    // Returning scan's token lets the parser treat it as an expression argument or as the end of
    // the argument list.
    if (c == '"' || c == '$' || c == '(' || c == '{' || c == '`' || c == ';' || c == '}' || c == ')' ||
        source_.compare(pos, 2, "<<") == 0)
        return scan(pos);
    // A flag is '-' followed by an identifier that ends at a word boundary. "-r" gives Flag "r".
    // "-1" and "-a.b" fall through and become Words.
    if (c == '-' && pos + 1 < n && isIdentStart(source_[pos + 1])) {
        std::size_t i = pos + 1;
        while (i < n && isIdentChar(source_[i])) ++i;
        if (i >= n || endsWord(source_[i]))
            return make(Token::Kind::Flag, std::string(source_.substr(pos + 1, i - pos - 1)), pos, i);
    }
    std::size_t i = pos;
    while (i < n && !endsWord(source_[i])) ++i;
    Token t = make(Token::Kind::Word, std::string(source_.substr(pos, i - pos)), pos, i);
    t.wordIsNumber = strictNumber(t.text, t.number, t.wordIsInteger);
    // A word like "3000000000" still reads as a number but not as an int, matching scanNumber's
    // rule.
    if (t.wordIsNumber && t.wordIsInteger && (t.number > 2147483647.0 || t.number < -2147483648.0))
        t.wordIsInteger = false;
    return t;
}

}  // namespace loom::mel
