#pragma once

// MEL tokens. The lexer scans on demand from a position, in one of two modes, because MEL's command syntax
// (`select -r |grp|pCube1.f[0:3];`) reads unquoted words that expressions would split into operators. The
// parser decides which mode applies at each point.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace loom::mel {

struct Token {
    enum class Kind {
        End,        // end of text
        Ident,      // name or keyword
        Variable,   // $name (text holds the name without '$')
        Int,
        Float,
        String,     // text holds the value with escapes resolved
        Op,         // punctuation and operators (text holds it: "<<", "+=", ";"...)
        Backquote,
        Flag,       // command syntax: -name (text holds the name)
        Word,       // command syntax: an unquoted word (text holds it)
        Error       // text holds the message
    };
    Kind kind = Kind::End;
    std::string text;
    double number = 0.0;  // Int and Float, and Word when it reads as a number
    bool wordIsNumber = false;
    bool wordIsInteger = false;
    std::size_t start = 0;  // offsets into the source
    std::size_t end = 0;

    bool is(Kind k, std::string_view t) const { return kind == k && text == t; }
    bool isOp(std::string_view t) const { return kind == Kind::Op && text == t; }
};

class Lexer {
public:
    explicit Lexer(std::string_view source);

    // The expression-mode token starting at or after `pos` (blanks and comments skipped).
    Token scan(std::size_t pos) const;
    // The command-syntax token starting at or after `pos`: a flag, a word, or, for a quote, '$', '(', '{',
    // '<<' or '`', the ordinary token that begins an expression argument. ';', '}', ')' and the end of
    // the text come back as ordinary tokens and end the argument list.
    Token scanCommandArg(std::size_t pos) const;
    // 1-based line of an offset.
    int lineOf(std::size_t pos) const;
    std::string_view source() const { return source_; }
    // True when there are blanks or comments between `pos` and the next token.
    bool spaceAt(std::size_t pos) const { return skipBlanks(pos) != pos; }

private:
    std::size_t skipBlanks(std::size_t pos) const;
    Token scanString(std::size_t pos) const;
    Token scanNumber(std::size_t pos) const;

    std::string_view source_;
    std::vector<std::size_t> lineStarts_;
};

}  // namespace loom::mel
