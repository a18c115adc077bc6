/*
 * Turns MEL source text into a syntax tree (a Script) by recursive descent, reading one token at a
 * time from a Lexer and resolving each variable to a global or a numbered local slot as it goes. A
 * Parser holds the current token and a FunctionScope for the body being parsed. That scope is a
 * stack of per-block variable maps, and it is swapped out while a proc is parsed. The Parser also
 * tracks a nesting depth checked by Nesting, and lists the call nodes it has built. After the
 * whole text is read, calls to procs defined in the same text are bound to them. Any error is
 * thrown as a SyntaxError and caught by the two entry points, which fill in a ParseError and
 * return null.
 */
#include "mel/parser.h"

#include "mel/lexer.h"

#include "core/stack_room.h"

#include <cctype>
#include <unordered_map>

namespace loom::mel {

namespace {

// Thrown by fail and caught only in parseScript and parsePromptText, which copy the message and
// line into the caller's ParseError.
struct SyntaxError {
    std::string message;
    int line;
};

// The five words that can open a declaration, a proc's return type or a parameter.
bool isTypeName(const std::string& s) {
    return s == "int" || s == "float" || s == "string" || s == "vector" || s == "matrix";
}

// Anything that is not one of the first four words maps to Matrix, so callers check isTypeName
// first.
Value::Type scalarType(const std::string& s) {
    if (s == "int") return Value::Type::Int;
    if (s == "float") return Value::Type::Float;
    if (s == "string") return Value::Type::String;
    if (s == "vector") return Value::Type::Vector;
    return Value::Type::Matrix;
}

// Words that cannot name a proc and cannot start a call in primary. Type names count too. The
// boolean words are not keywords; primary turns them into literals before it checks this.
bool isKeyword(const std::string& s) {
    static const char* const kKeywords[] = {"if",     "else",  "for",    "while",  "do",     "switch",
                                            "case",   "default", "break", "continue", "return", "global",
                                            "proc",   "in"};
    for (const char* k : kKeywords)
        if (s == k) return true;
    return isTypeName(s);
}

// Returns 1 or 0 for the boolean words and -1 for any other word. statement uses -1 to send a word
// to callStatement, and primary turns 0 or 1 into an int literal.
int constantValue(const std::string& s) {
    if (s == "true" || s == "on" || s == "yes") return 1;
    if (s == "false" || s == "off" || s == "no") return 0;
    return -1;
}

// How deeply brackets, blocks and operators may nest in one text. Far beyond any real script; the parser,
// the evaluator and the syntax tree all recurse on it. A text nested deeper is a syntax error, as in the
// host's own MEL, and so is one that would leave too little stack while parsing (a text parsed deep in a
// recursion).
constexpr int kMaxNesting = 1000;

// A global has slot -1. A local gets the next slot of its function body's frame.
struct VarInfo {
    bool global = false;
    int slot = -1;
    Value::Type type = Value::Type::None;  // None: declared by a first assignment, typed at run time
};

// The variables of one function body (a procedure or a script's top level).
struct FunctionScope {
    // Innermost block last. findVar searches from the back, so an inner declaration hides an outer
    // one. The front block is the body's outermost scope.
    std::vector<std::unordered_map<std::string, VarInfo>> blocks;
    // Grows with each new local and is never lowered when a block closes, so slots are not reused
    // within one body. The final count is stored as the frame size of the script or proc.
    int slotCount = 0;
    Proc* proc = nullptr;  // null at a script's top level
    // Checked by break and continue: break needs a loop or a switch, continue needs a loop.
    int loopDepth = 0;
    int switchDepth = 0;
};

// The entry points build a new Parser for each text and call parse once. parse resets the function
// scope, but not calls_ or depth_.
class Parser {
public:
    // A non-null prompt selects prompt mode. In that mode, top-level declarations and first
    // assignments make globals, and a plain proc is global.
    Parser(std::string_view text, const std::string& sourceName, const GlobalLookup* prompt = nullptr)
        : lex_(text), sourceName_(sourceName), prompt_(prompt) {}

    // Sets script_ before parsing, so procDefinition can register procs on it.
    std::shared_ptr<Script> parse() {
        auto script = std::make_shared<Script>();
        script->sourceName = sourceName_;
        script_ = script.get();
        fn_ = FunctionScope{};
        fn_.blocks.emplace_back();
        // tok_ always holds the next unconsumed token; this loads the first one.
        tok_ = lex_.scan(0);
        auto body = node(NodeKind::Block);
        while (tok_.kind != Token::Kind::End) body->kids.push_back(statement(true));
        script->body = std::move(body);
        script->slotCount = fn_.slotCount;
        // Done after the whole text is read, so a call that appears before its proc's definition
        // still binds to it.
        bindLocalCalls();
        return script;
    }

private:
    // Counts one level of nesting for as long as it lives, and one more for each `deeper()`. Chains of
    // binary operators (a + b + c...) are built in a loop and evaluated and freed without recursing, so
    // their length is not nesting; a chain of postfix operators is.
    class Nesting {
    public:
        // With counted false, the object starts at zero levels; postfix uses this to count only
        // the postfix operators it applies, through deeper.
        explicit Nesting(Parser& parser, bool counted = true) : parser_(parser) {
            if (counted) deeper();
        }
        // Gives back exactly the levels this object added, so depth_ falls back when the construct
        // it guards is finished.
        ~Nesting() { parser_.depth_ -= levels_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        void deeper() {
            ++levels_;
            // Fails once the total passes kMaxNesting (1000) or stackHasRoom reports too little
            // stack.
            if (++parser_.depth_ > kMaxNesting || !stackHasRoom())
                parser_.fail("Syntax error: brackets, blocks or operators nested too deeply");
        }

    private:
        Parser& parser_;
        int levels_ = 0;
    };

    // --- tokens ---------------------------------------------------------------------------------------

    int line() const { return lex_.lineOf(tok_.start); }
    // The node takes the current token's line, so callers create it before advancing past the
    // construct's first token.
    NodePtr node(NodeKind kind) const { return std::make_unique<Node>(kind, line()); }
    [[noreturn]] void fail(const std::string& message) const { throw SyntaxError{message, line()}; }
    // Picks the message in this order: a lexer error's own text, then end of text, then the raw
    // source text of the offending token.
    [[noreturn]] void unexpected() const {
        if (tok_.kind == Token::Kind::Error) fail(tok_.text);
        if (tok_.kind == Token::Kind::End) fail("Syntax error: unexpected end of text");
        fail("Syntax error near \"" + std::string(lex_.source().substr(tok_.start, tok_.end - tok_.start)) + "\"");
    }
    // Scans on from the end of the current token, replacing it.
    void advance() { tok_ = lex_.scan(tok_.end); }
    bool atOp(const char* op) const { return tok_.isOp(op); }
    bool atIdent(const char* word) const { return tok_.is(Token::Kind::Ident, word); }
    void expectOp(const char* op) {
        if (!atOp(op)) unexpected();
        advance();
    }
    // A statement ends with ';'; the last one before '}' or the end of the text may leave it out.
    void endStatement() {
        if (atOp(";")) {
            advance();
            return;
        }
        if (atOp("}") || tok_.kind == Token::Kind::End || tok_.kind == Token::Kind::Backquote) return;
        unexpected();
    }

    // --- variables ------------------------------------------------------------------------------------

    const VarInfo* findVar(const std::string& name) const {
        // Searches innermost block first, down to the body's outermost block. Blocks of an
        // enclosing script are not searched while a proc body is parsed, because procDefinition
        // swaps in a fresh scope.
        for (auto it = fn_.blocks.rbegin(); it != fn_.blocks.rend(); ++it) {
            auto found = it->find(name);
            if (found != it->end()) return &found->second;
        }
        return nullptr;
    }

    // At the prompt, the top level (outside procedures) is the global scope.
    bool atPromptTopLevel() const { return prompt_ != nullptr && fn_.proc == nullptr; }

    // A variable the text has not declared: at the prompt's top level, a global declared earlier.
    const VarInfo* findPromptGlobal(const std::string& name) {
        Value::Type type = Value::Type::None;
        if (!atPromptTopLevel() || !(*prompt_)(name, type)) return nullptr;
        auto& top = fn_.blocks.front();
        return &(top[name] = VarInfo{true, -1, type});
    }

    // A repeat declaration in the same block is allowed with the same type, or when the earlier
    // entry was untyped (from a first assignment); it then takes the new type and keeps its slot.
    // For example, `$a = 1; int $a;` gives $a slot 0 untyped, then int, still slot 0. Returns a
    // copy of the entry.
    VarInfo declareLocal(const std::string& name, Value::Type type) {
        auto& block = fn_.blocks.back();
        auto found = block.find(name);
        if (found != block.end()) {
            if (found->second.global) fail("\"$" + name + "\" is already declared as a global variable");
            if (found->second.type != type && found->second.type != Value::Type::None)
                fail("\"$" + name + "\" is redeclared with a different type");
            found->second.type = type;
            return found->second;
        }
        VarInfo info{false, fn_.slotCount++, type};
        block.emplace(name, info);
        return info;
    }

    // Only the innermost block is checked. Declaring the same global again with the same type is
    // accepted and simply rewrites the entry.
    void declareGlobal(const std::string& name, Value::Type type) {
        auto& block = fn_.blocks.back();
        auto found = block.find(name);
        if (found != block.end() && !found->second.global)
            fail("\"$" + name + "\" is already declared as a local variable");
        if (found != block.end() && found->second.type != type)
            fail("\"$" + name + "\" is redeclared with a different type");
        block[name] = VarInfo{true, -1, type};
    }

    // flag marks a global. The node carries the slot and type resolved here.
    NodePtr varNode(const std::string& name, const VarInfo& info) const {
        auto n = node(NodeKind::Var);
        n->name = name;
        n->flag = info.global;
        n->slot = info.slot;
        n->type = info.type;
        return n;
    }

    // --- statements -----------------------------------------------------------------------------------

    NodePtr statement(bool topLevel = false) {
        // Every statement counts one nesting level, so deeply nested blocks and control statements
        // hit the limit.
        Nesting nesting(*this);
        if (tok_.kind == Token::Kind::Error) unexpected();
        if (atOp("{")) return block();
        if (atOp(";")) {
            auto n = node(NodeKind::Empty);
            advance();
            return n;
        }
        if (tok_.kind == Token::Kind::Ident) {
            const std::string& w = tok_.text;
            if (w == "global") {
                // Peeks at the next token without consuming it, to tell `global proc` from `global
                // int ...`.
                const Token next = lex_.scan(tok_.end);
                if (next.is(Token::Kind::Ident, "proc")) {
                    if (!topLevel) fail("Procedures can only be defined at the top level");
                    advance();
                    return procDefinition(true);
                }
                advance();
                return declaration(true);
            }
            if (w == "proc") {
                if (!topLevel) fail("Procedures can only be defined at the top level");
                // A plain proc is global only at the prompt. In a script it is local, and is
                // registered in localProcs for bindLocalCalls.
                return procDefinition(prompt_ != nullptr);
            }
            if (isTypeName(w)) return declaration(false);
            if (w == "if") return ifStatement();
            if (w == "while") return whileStatement();
            if (w == "do") return doStatement();
            if (w == "for") return forStatement();
            if (w == "switch") return switchStatement();
            if (w == "break" || w == "continue") {
                auto n = node(w == "break" ? NodeKind::Break : NodeKind::Continue);
                // For example, `break` directly inside a switch case is accepted, while `continue`
                // there fails unless a loop encloses the switch.
                if (w == "break" ? (fn_.loopDepth == 0 && fn_.switchDepth == 0) : fn_.loopDepth == 0)
                    fail("\"" + w + "\" outside of a loop");
                advance();
                endStatement();
                return n;
            }
            if (w == "return") return returnStatement();
            // These words are consumed only by their own constructs (if, switch, for-in), so
            // reaching them here is an error.
            if (w == "else" || w == "case" || w == "default" || w == "in") unexpected();
            // Any other word, except a boolean word, starts a command or call. `true;` falls
            // through to the expression path instead.
            if (constantValue(w) < 0) {
                auto n = node(NodeKind::ExprStmt);
                n->kids.push_back(callStatement(false));
                endStatement();
                return n;
            }
        }
        // Variables, literals, operators, parentheses and backquotes start an expression
        // statement.
        auto n = node(NodeKind::ExprStmt);
        n->kids.push_back(expression());
        endStatement();
        return n;
    }

    NodePtr block() {
        auto n = node(NodeKind::Block);
        expectOp("{");
        // The braces open a new scope. It is popped before the '}' is consumed.
        fn_.blocks.emplace_back();
        while (!atOp("}")) {
            // Without this check, an unterminated block would hand End to statement and report a
            // less specific error.
            if (tok_.kind == Token::Kind::End) fail("Syntax error: missing \"}\"");
            n->kids.push_back(statement());
        }
        fn_.blocks.pop_back();
        advance();
        return n;
    }

    // `int $a, $b[] = {1}, $c[3]`; `matrix $m[3][4]`; with `global` in front for globals.
    NodePtr declaration(bool global) {
        // The caller leaves the type word as the current token; for globals, `global` has already
        // been consumed.
        if (tok_.kind != Token::Kind::Ident || !isTypeName(tok_.text)) unexpected();
        const Value::Type scalar = scalarType(tok_.text);
        auto decl = node(NodeKind::Decl);
        advance();
        for (;;) {
            if (tok_.kind != Token::Kind::Variable) unexpected();
            auto d = node(NodeKind::Declarator);
            d->name = tok_.text;
            d->flag = global;
            advance();
            Value::Type type = scalar;
            NodePtr sizeExpr;
            // `int $a[]` is an unsized array and `int $a[5]` a sized one. A matrix needs both
            // sizes. Kid layout: sizes first (counted by rows), initializer last (cols set to 1).
            // For example, `matrix $m[3][4] = <<...>>` gives the kids 3, 4 and the initializer,
            // with rows 2 and cols 1.
            if (atOp("[")) {
                advance();
                if (!atOp("]")) sizeExpr = expression();
                expectOp("]");
                if (scalar == Value::Type::Matrix) {
                    if (!sizeExpr) fail("A matrix needs its sizes: matrix $m[rows][columns]");
                    expectOp("[");
                    NodePtr cols = expression();
                    expectOp("]");
                    d->kids.push_back(std::move(sizeExpr));
                    d->kids.push_back(std::move(cols));
                    d->rows = 2;  // the first two kids are the sizes
                } else {
                    type = Value::arrayType(scalar);
                    if (sizeExpr) {
                        d->kids.push_back(std::move(sizeExpr));
                        d->rows = 1;  // the first kid is the size
                    }
                }
            } else if (scalar == Value::Type::Matrix) {
                fail("A matrix needs its sizes: matrix $m[rows][columns]");
            }
            d->type = type;
            if (atOp("=")) {
                advance();
                d->kids.push_back(expression());
                d->cols = 1;  // has an initializer (the last kid)
            }
            // Three cases: an explicit global; a declaration in the prompt's outermost block,
            // which also becomes global; and anything else, which gets a local slot.
            if (global) {
                declareGlobal(d->name, type);
            } else if (atPromptTopLevel() && fn_.blocks.size() == 1) {
                // Declared at the prompt: a global, set afresh each time the declaration runs.
                d->flag = true;
                d->op = Op::Assign;
                declareGlobal(d->name, type);
            } else {
                // The name is declared only after its initializer is parsed. So in `int $x = $x +
                // 1;` the right side resolves $x from an enclosing scope, or fails if there is
                // none.
                d->slot = declareLocal(d->name, type).slot;
            }
            decl->kids.push_back(std::move(d));
            if (!atOp(",")) break;
            advance();
        }
        endStatement();
        return decl;
    }

    // Called with 'proc' as the current token; `global` has already been consumed by statement.
    // The return type is optional, as in `proc int[] f(...)`.
    NodePtr procDefinition(bool global) {
        auto def = node(NodeKind::ProcDef);
        advance();  // 'proc'
        auto proc = std::make_shared<Proc>();
        proc->isGlobal = global;
        proc->sourceFile = sourceName_;
        if (tok_.kind == Token::Kind::Ident && isTypeName(tok_.text)) {
            Value::Type t = scalarType(tok_.text);
            advance();
            if (atOp("[")) {
                advance();
                expectOp("]");
                t = Value::arrayType(t);
            }
            proc->returnType = t;
        }
        // The name must be an identifier that is not a keyword or type word.
        if (tok_.kind != Token::Kind::Ident || isKeyword(tok_.text)) unexpected();
        proc->name = tok_.text;
        def->name = proc->name;
        advance();

        // Saves the enclosing scope and starts a fresh one. The body sees none of the script's
        // locals, its slots start at 0, and loop and switch depths start at 0. The enclosing scope
        // is restored after the body.
        FunctionScope outer = std::move(fn_);
        fn_ = FunctionScope{};
        fn_.proc = proc.get();
        fn_.blocks.emplace_back();
        expectOp("(");
        while (!atOp(")")) {
            // A comma comes before every parameter but the first.
            if (!proc->paramTypes.empty()) expectOp(",");
            if (tok_.kind != Token::Kind::Ident || !isTypeName(tok_.text)) unexpected();
            Value::Type t = scalarType(tok_.text);
            advance();
            if (tok_.kind != Token::Kind::Variable) unexpected();
            const std::string pname = tok_.text;
            advance();
            if (atOp("[")) {
                advance();
                expectOp("]");
                // `matrix $m[]` stays Matrix; every other type becomes its array type.
                if (t != Value::Type::Matrix) t = Value::arrayType(t);
            }
            // Parameters share one block, so a repeated name is caught here. A local in the body
            // block may still reuse a parameter's name, because declareLocal only looks at the
            // innermost block.
            if (fn_.blocks.back().count(pname)) fail("Parameter \"$" + pname + "\" is declared twice");
            declareLocal(pname, t);
            proc->paramTypes.push_back(t);
            proc->paramNames.push_back(pname);
        }
        // Consumes ')'.
        advance();
        if (!atOp("{")) unexpected();
        NodePtr body = block();
        // A raw pointer to the body node. def takes ownership of that node below, and moving the
        // unique_ptr does not move the node, so the pointer stays good as long as the tree lives.
        proc->body = body.get();
        proc->slotCount = fn_.slotCount;
        fn_ = std::move(outer);

        def->kids.push_back(std::move(body));
        // A later local proc with the same name replaces the earlier one in localProcs; procs
        // keeps both.
        if (!global) script_->localProcs[proc->name] = proc;
        script_->procs.push_back(std::move(proc));
        return def;
    }

    NodePtr parenthesised() {
        expectOp("(");
        NodePtr e = expression();
        expectOp(")");
        return e;
    }

    // Kids: condition, then-branch, and an optional else-branch.
    NodePtr ifStatement() {
        auto n = node(NodeKind::If);
        advance();
        n->kids.push_back(parenthesised());
        n->kids.push_back(scopedStatement());
        if (atIdent("else")) {
            advance();
            n->kids.push_back(scopedStatement());
        }
        return n;
    }

    // The body of a control statement is a scope of its own even when it is a single statement.
    NodePtr scopedStatement() {
        fn_.blocks.emplace_back();
        NodePtr s = statement();
        fn_.blocks.pop_back();
        return s;
    }

    // Only the body is counted as inside the loop, which is what lets break and continue through
    // there.
    NodePtr loopBody() {
        ++fn_.loopDepth;
        NodePtr s = scopedStatement();
        --fn_.loopDepth;
        return s;
    }

    NodePtr whileStatement() {
        auto n = node(NodeKind::While);
        advance();
        n->kids.push_back(parenthesised());
        n->kids.push_back(loopBody());
        return n;
    }

    // Kids: body first, then condition. A ';' after the closing parenthesis is optional before '}'
    // or the end of text.
    NodePtr doStatement() {
        auto n = node(NodeKind::DoWhile);
        advance();
        n->kids.push_back(loopBody());
        if (!atIdent("while")) unexpected();
        advance();
        n->kids.push_back(parenthesised());
        endStatement();
        return n;
    }

    NodePtr forStatement() {
        // The line is taken before advancing, so the node carries the line of 'for'.
        const int startLine = line();
        advance();
        expectOp("(");
        // This block holds the loop variable and any declarations in the init part, so they end
        // with the loop.
        fn_.blocks.emplace_back();
        // A two-token look-ahead: `$x in` selects the for-in form.
        if (tok_.kind == Token::Kind::Variable && lex_.scan(tok_.end).is(Token::Kind::Ident, "in")) {
            auto n = std::make_unique<Node>(NodeKind::ForIn, startLine);
            const std::string name = tok_.text;
            const VarInfo* info = findVar(name);
            if (!info) info = findPromptGlobal(name);
            // A visible variable (or prompt global) is reused. Otherwise the variable is declared
            // untyped in the for's own block.
            VarInfo declared = info ? *info : declareLocal(name, Value::Type::None);
            n->kids.push_back(varNode(name, declared));
            advance();
            advance();  // 'in'
            n->kids.push_back(expression());
            expectOp(")");
            n->kids.push_back(loopBody());
            fn_.blocks.pop_back();
            return n;
        }
        // Kids: init block, condition (Empty when left out), step block, body.
        auto n = std::make_unique<Node>(NodeKind::For, startLine);
        auto init = node(NodeKind::Block);
        if (tok_.kind == Token::Kind::Ident && isTypeName(tok_.text)) {
            // declaration's endStatement consumes the ';', so only the expression form needs
            // expectOp here.
            init->kids.push_back(declaration(false));  // consumes the ';'
        } else {
            expressionList(*init, ";");
            expectOp(";");
        }
        n->kids.push_back(std::move(init));
        n->kids.push_back(atOp(";") ? node(NodeKind::Empty) : expression());
        expectOp(";");
        auto step = node(NodeKind::Block);
        expressionList(*step, ")");
        expectOp(")");
        n->kids.push_back(std::move(step));
        n->kids.push_back(loopBody());
        fn_.blocks.pop_back();
        return n;
    }

    // Comma-separated expressions, each wrapped as a statement, up to the terminator. The
    // terminator is left unconsumed, and an empty list is allowed.
    void expressionList(Node& into, const char* terminator) {
        while (!atOp(terminator)) {
            if (!into.kids.empty()) expectOp(",");
            auto s = node(NodeKind::ExprStmt);
            s->kids.push_back(expression());
            into.kids.push_back(std::move(s));
        }
    }

    NodePtr switchStatement() {
        // Kids: the subject, then Case markers and statements in one flat list in source order. A
        // default Case has no kids.
        auto n = node(NodeKind::Switch);
        advance();
        n->kids.push_back(parenthesised());
        expectOp("{");
        fn_.blocks.emplace_back();
        ++fn_.switchDepth;
        while (!atOp("}")) {
            if (tok_.kind == Token::Kind::End) fail("Syntax error: missing \"}\"");
            if (atIdent("case") || atIdent("default")) {
                auto c = node(NodeKind::Case);
                const bool isDefault = atIdent("default");
                advance();
                // The label is parsed below the conditional level, so the ':' ends the label
                // instead of being read as part of ?:.
                if (!isDefault) c->kids.push_back(orExpression());
                expectOp(":");
                n->kids.push_back(std::move(c));
            } else {
                // One kid means only the subject has been seen, so this statement would come
                // before any case.
                if (n->kids.size() == 1) fail("Syntax error: a statement before the first case of a switch");
                n->kids.push_back(statement());
            }
        }
        --fn_.switchDepth;
        fn_.blocks.pop_back();
        advance();
        return n;
    }

    // Inside a proc, a value is required exactly when the proc has a return type. At the top level
    // (no proc), either form is accepted.
    NodePtr returnStatement() {
        auto n = node(NodeKind::Return);
        advance();
        // The value counts as absent when the next token is ';', '}' or the end of text.
        if (!atOp(";") && !atOp("}") && tok_.kind != Token::Kind::End) {
            if (fn_.proc && fn_.proc->returnType == Value::Type::None)
                fail("Procedure \"" + fn_.proc->name + "\" has no return value");
            n->kids.push_back(expression());
        } else if (fn_.proc && fn_.proc->returnType != Value::Type::None) {
            fail("Procedure \"" + fn_.proc->name + "\" must return a value");
        }
        endStatement();
        return n;
    }

    // A statement or backquoted text that starts with a name: `name(args)` (function syntax, the '('
    // right after the name) or `name args` (command syntax).
    NodePtr callStatement(bool inBackquote) {
        // Counts one level, since backquotes inside command arguments recurse back here through
        // postfix and primary.
        Nesting nesting(*this);
        if (tok_.kind != Token::Kind::Ident) unexpected();
        const std::size_t afterName = tok_.end;
        // Checks the raw source character right after the name. So `f(1)` is a call, while `f (1)`
        // is command syntax with `(1)` as its argument.
        if (afterName < lex_.source().size() && lex_.source()[afterName] == '(') return expression();
        // catch takes an expression, not words: `catch (`cmd`);` is written with a blank as often as without.
        if (tok_.text == "catch" || tok_.text == "catchQuiet") return expression();
        auto n = node(NodeKind::Command);
        n->name = tok_.text;
        // Recorded so bindLocalCalls can later point it at a proc defined in this text.
        calls_.push_back(n.get());
        std::size_t pos = afterName;
        // A string read already as the token after an expression argument reads the same as a word: it is
        // taken as it is rather than read again (a scene file's mesh is one long string).
        Token ahead;
        bool haveAhead = false;
        for (;;) {
            // Arguments are scanned from a raw source position with scanCommandArg, not through
            // advance.
            Token t = haveAhead ? std::move(ahead) : lex_.scanCommandArg(pos);
            haveAhead = false;
            // The terminating token becomes tok_, for endStatement or, inside backquotes, for
            // primary to check.
            if (t.kind == Token::Kind::End || t.isOp(";") || t.isOp("}") || t.isOp(")") ||
                (inBackquote && t.kind == Token::Kind::Backquote)) {
                tok_ = t;
                break;
            }
            CommandArgNode arg;
            if (t.kind == Token::Kind::Flag) {
                arg.kind = CommandArgNode::Kind::Flag;
                arg.text = t.text;
                pos = t.end;
            } else if (t.kind == Token::Kind::Word && startsCall(t)) {
                // `print size($a);`: a name followed at once by '(' is a call even among words.
                tok_ = lex_.scan(t.start);
                arg.kind = CommandArgNode::Kind::Expr;
                arg.expr = postfix();
                pos = tok_.start;
            } else if (t.kind == Token::Kind::Word) {
                // The text is kept, and the value is an int, a float or a string depending on how
                // the lexer classed the word.
                arg.kind = CommandArgNode::Kind::Word;
                arg.text = t.text;
                if (!t.wordIsNumber)
                    arg.word = Value(t.text);
                else if (t.wordIsInteger)
                    arg.word = Value(int(t.number));
                else
                    arg.word = Value(t.number);
                pos = t.end;
            } else if (t.kind == Token::Kind::Error) {
                tok_ = t;
                unexpected();
            } else {
                // Any other token starts an expression argument, parsed at postfix level so that
                // blanks separate arguments.
                tok_ = std::move(t);
                arg.kind = CommandArgNode::Kind::Expr;
                NodePtr e = postfix();
                // `print "a" + $b;` concatenates: a '+' between expression arguments joins them.
                while (atOp("+")) {
                    auto b = node(NodeKind::Binary);
                    b->op = Op::Add;
                    advance();
                    b->kids.push_back(std::move(e));
                    b->kids.push_back(postfix());
                    e = std::move(b);
                }
                arg.expr = std::move(e);
                pos = tok_.start;
                if (tok_.kind == Token::Kind::String) {
                    ahead = std::move(tok_);
                    haveAhead = true;
                }
            }
            n->args.push_back(std::move(arg));
        }
        return n;
    }

    // True only for a plain identifier (a letter or '_', then letters, digits or '_') followed at
    // once by '('. For example, `size(` is a call, while `size (` and `a.b(` are not.
    bool startsCall(const Token& word) const {
        std::size_t i = 0;
        const std::string& w = word.text;
        if (w.empty() || !(std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_')) return false;
        while (i < w.size() && (std::isalnum(static_cast<unsigned char>(w[i])) || w[i] == '_')) ++i;
        return i == w.size() && word.end < lex_.source().size() && lex_.source()[word.end] == '(';
    }

    // --- expressions ----------------------------------------------------------------------------------

    NodePtr expression() { return assignment(); }

    // Member access is not an lvalue, so `$v.x = 1` is rejected.
    static bool isLvalue(const Node& n) {
        return n.kind == NodeKind::Var || n.kind == NodeKind::Index || n.kind == NodeKind::Index2;
    }

    // Right-associative: `$a = $b = 1` parses as `$a = ($b = 1)`. A compound operator becomes an
    // Assign node whose op is the arithmetic one, so `+=` gives Add.
    NodePtr assignment() {
        NodePtr left = conditional();
        Op op = Op::None;
        if (atOp("=")) op = Op::Assign;
        else if (atOp("+=")) op = Op::Add;
        else if (atOp("-=")) op = Op::Sub;
        else if (atOp("*=")) op = Op::Mul;
        else if (atOp("/=")) op = Op::Div;
        else if (atOp("%=")) op = Op::Mod;
        else if (atOp("^=")) op = Op::Cross;
        if (op == Op::None) return left;
        if (!isLvalue(*left)) fail("Syntax error: cannot assign to this expression");
        // Only the levels of a built assignment are counted, which bounds a right-recursive chain
        // like `$a = $b = ...`.
        Nesting nesting(*this);
        auto n = node(NodeKind::Assign);
        n->op = op;
        advance();
        n->kids.push_back(std::move(left));
        n->kids.push_back(assignment());
        return n;
    }

    // The middle part is a full assignment and the else part another conditional, so `a ? b : c ?
    // d : e` nests to the right.
    NodePtr conditional() {
        NodePtr c = orExpression();
        if (!atOp("?")) return c;
        Nesting nesting(*this);
        auto n = node(NodeKind::Cond);
        advance();
        n->kids.push_back(std::move(c));
        n->kids.push_back(assignment());
        expectOp(":");
        n->kids.push_back(conditional());
        return n;
    }

    // || binds looser than &&. Both loop, so they are left-associative and do not recurse.
    NodePtr orExpression() {
        NodePtr left = andExpression();
        while (atOp("||")) {
            auto n = node(NodeKind::Or);
            advance();
            n->kids.push_back(std::move(left));
            n->kids.push_back(andExpression());
            left = std::move(n);
        }
        return left;
    }

    NodePtr andExpression() {
        NodePtr left = binaryLevel(0);
        while (atOp("&&")) {
            auto n = node(NodeKind::And);
            advance();
            n->kids.push_back(std::move(left));
            n->kids.push_back(binaryLevel(0));
            left = std::move(n);
        }
        return left;
    }

    // Levels of left-associative binary operators, loosest first.
    Op binaryOp(int level) const {
        if (tok_.kind != Token::Kind::Op) return Op::None;
        const std::string& t = tok_.text;
        switch (level) {
        case 0: return t == "==" ? Op::Eq : t == "!=" ? Op::Ne : Op::None;
        case 1: return t == "<" ? Op::Lt : t == "<=" ? Op::Le : t == ">" ? Op::Gt : t == ">=" ? Op::Ge : Op::None;
        case 2: return t == "+" ? Op::Add : t == "-" ? Op::Sub : Op::None;
        default:
            return t == "*" ? Op::Mul : t == "/" ? Op::Div : t == "%" ? Op::Mod : t == "^" ? Op::Cross : Op::None;
        }
    }

    // Recursion is at most five calls deep per operand. Operators on one level loop, so `a - b -
    // c` builds `(a - b) - c`.
    NodePtr binaryLevel(int level) {
        if (level > 3) return unary();
        NodePtr left = binaryLevel(level + 1);
        for (Op op = binaryOp(level); op != Op::None; op = binaryOp(level)) {
            auto n = node(NodeKind::Binary);
            n->op = op;
            advance();
            n->kids.push_back(std::move(left));
            n->kids.push_back(binaryLevel(level + 1));
            left = std::move(n);
        }
        return left;
    }

    NodePtr unary() {
        Nesting nesting(*this);
        // Unary plus parses its operand and returns it unchanged. The node built here is then
        // dropped.
        if (atOp("-") || atOp("!") || atOp("+")) {
            const bool plus = atOp("+");
            auto n = node(NodeKind::Unary);
            n->op = atOp("-") ? Op::Neg : Op::Not;
            advance();
            NodePtr operand = unary();
            if (plus) return operand;
            n->kids.push_back(std::move(operand));
            return n;
        }
        if (atOp("++") || atOp("--")) {
            auto n = node(NodeKind::IncDec);
            // slot holds the step (+1 or -1), and flag true marks the prefix form.
            n->slot = atOp("++") ? 1 : -1;
            n->flag = true;
            advance();
            NodePtr target = unary();
            // The operand is checked after parsing, so `++5` fails here.
            if (!isLvalue(*target)) fail("Syntax error: ++ and -- need a variable");
            n->kids.push_back(std::move(target));
            return n;
        }
        return postfix();
    }

    NodePtr postfix() {
        NodePtr e = primary();
        // The first pass is not counted. Each postfix operator applied then adds one level through
        // deeper.
        Nesting chain(*this, false);
        for (;; chain.deeper()) {
            if (atOp("[")) {
                // Only a variable or a single index can be indexed, so a third index is rejected.
                if (e->kind != NodeKind::Var && e->kind != NodeKind::Index) fail("Syntax error: only variables can be indexed");
                auto n = node(e->kind == NodeKind::Var ? NodeKind::Index : NodeKind::Index2);
                advance();
                if (e->kind == NodeKind::Index) {
                    // $m[r][c]: a matrix cell; keep the variable and both indices as kids.
                    n->kids = std::move(e->kids);
                } else {
                    n->kids.push_back(std::move(e));
                }
                n->kids.push_back(expression());
                expectOp("]");
                e = std::move(n);
            } else if (atOp(".") && lex_.scan(tok_.end).kind == Token::Kind::Ident) {
                const Token member = lex_.scan(tok_.end);
                int component = member.text == "x" ? 0 : member.text == "y" ? 1 : member.text == "z" ? 2 : -1;
                if (component < 0) fail("Syntax error: a vector has components x, y and z");
                auto n = node(NodeKind::Member);
                n->slot = component;
                advance();
                advance();
                n->kids.push_back(std::move(e));
                e = std::move(n);
            } else if ((atOp("++") || atOp("--")) && isLvalue(*e)) {
                auto n = node(NodeKind::IncDec);
                n->slot = atOp("++") ? 1 : -1;
                n->flag = false;
                advance();
                n->kids.push_back(std::move(e));
                e = std::move(n);
            } else {
                return e;
            }
        }
    }

    NodePtr literal(Value v) {
        auto n = node(NodeKind::Literal);
        n->literal = std::move(v);
        advance();
        return n;
    }

    NodePtr primary() {
        switch (tok_.kind) {
        case Token::Kind::Int: return literal(Value(int(tok_.number)));
        case Token::Kind::Float: return literal(Value(tok_.number));
        // Moving the text out is fine, because literal advances and replaces the token.
        case Token::Kind::String: return literal(Value(std::move(tok_.text)));
        case Token::Kind::Variable: return variable();
        case Token::Kind::Backquote: {
            advance();
            // Parsed in command mode with inBackquote set, so the closing backquote ends the
            // argument list. An optional ';' may come before it.
            NodePtr inner = callStatement(true);
            if (atOp(";")) advance();
            if (tok_.kind != Token::Kind::Backquote) fail("Syntax error: missing closing backquote");
            advance();
            return inner;
        }
        case Token::Kind::Ident: {
            const int constant = constantValue(tok_.text);
            if (constant >= 0) return literal(Value(constant));
            if (isKeyword(tok_.text)) unexpected();
            return functionCall();
        }
        case Token::Kind::Op:
            if (atOp("(")) return parenthesised();
            if (atOp("{")) return arrayLiteral();
            if (atOp("<<")) return vectorLiteral();
            break;
        default: break;
        }
        // Reached by any other operator or token kind. unexpected never returns.
        unexpected();
    }

    // Resolution order: a visible declaration, then a prompt global, then a first assignment. Only
    // a plain '=' right after the name counts, so `$a += 1` on an undeclared $a fails.
    NodePtr variable() {
        const std::string name = tok_.text;
        const VarInfo* info = findVar(name);
        if (!info) info = findPromptGlobal(name);
        if (!info) {
            // A first plain assignment declares the variable with the type of its value.
            const Token next = lex_.scan(tok_.end);
            if (!next.isOp("=")) fail("\"$" + name + "\" is an undeclared variable");
            // In the prompt's outermost block, the new variable is an untyped global. Anywhere
            // else, it is an untyped local in the innermost block.
            if (atPromptTopLevel() && fn_.blocks.size() == 1) {
                fn_.blocks.front()[name] = VarInfo{true, -1, Value::Type::None};
                auto n = varNode(name, fn_.blocks.front()[name]);
                advance();
                return n;
            }
            VarInfo declared = declareLocal(name, Value::Type::None);
            auto n = varNode(name, declared);
            advance();
            return n;
        }
        auto n = varNode(name, *info);
        advance();
        return n;
    }

    // Here '(' may follow the name after blanks, because tokens are checked rather than raw
    // characters.
    NodePtr functionCall() {
        auto n = node(NodeKind::Call);
        n->name = tok_.text;
        const bool isCatch = n->name == "catch" || n->name == "catchQuiet";
        advance();
        if (!atOp("(")) fail("Syntax error: \"" + n->name + "\" needs backquotes to be used as a command in an expression");
        advance();
        while (!atOp(")")) {
            if (!n->kids.empty()) expectOp(",");
            n->kids.push_back(expression());
        }
        advance();
        // catch and catchQuiet become a Catch node holding their single argument; flag marks the
        // quiet form. They are not added to calls_, so they are never bound to a proc.
        if (isCatch) {
            if (n->kids.size() != 1) fail("\"" + n->name + "\" takes one expression");
            auto c = std::make_unique<Node>(NodeKind::Catch, n->line);
            c->flag = n->name == "catchQuiet";
            c->kids = std::move(n->kids);
            return c;
        }
        calls_.push_back(n.get());
        return n;
    }

    // `{}` gives an empty array. A comma after the last element fails, because expression is then
    // tried on '}'.
    NodePtr arrayLiteral() {
        auto n = node(NodeKind::ArrayLit);
        advance();
        while (!atOp("}")) {
            if (!n->kids.empty()) expectOp(",");
            n->kids.push_back(expression());
        }
        advance();
        return n;
    }

    // <<x, y, z>> is a vector; <<a, b; c, d>> (rows separated by ';') is a matrix.
    NodePtr vectorLiteral() {
        // For example, `<<1,2,3>>` is a vector, `<<1,2>>` a 1x2 matrix, and `<<1,2;3,4>>` a 2x2
        // matrix, whose cells are stored row by row.
        const int startLine = line();
        advance();
        std::vector<NodePtr> cells;
        int rows = 1, cols = 0, colsInRow = 0;
        for (;;) {
            cells.push_back(conditional());
            ++colsInRow;
            if (atOp(",")) {
                advance();
            } else if (atOp(";")) {
                // cols is fixed by the first row to end in ';' and checked against each later one.
                if (cols && cols != colsInRow) fail("Syntax error: matrix rows of different lengths");
                cols = colsInRow;
                colsInRow = 0;
                ++rows;
                advance();
            } else {
                break;
            }
        }
        if (!atOp(">>")) unexpected();
        advance();
        // Exactly three cells on one row make a vector; every other shape is a matrix.
        if (rows == 1 && colsInRow == 3) {
            auto n = std::make_unique<Node>(NodeKind::VectorLit, startLine);
            n->kids = std::move(cells);
            return n;
        }
        // Checks the last row, which ends at '>>' instead of ';'. So `<<1,2;3>>` fails here.
        if (cols && cols != colsInRow) fail("Syntax error: matrix rows of different lengths");
        auto n = std::make_unique<Node>(NodeKind::MatrixLit, startLine);
        n->rows = rows;
        n->cols = colsInRow;
        n->kids = std::move(cells);
        return n;
    }

    // Calls to a procedure defined with `proc` in the same text go straight to it.
    void bindLocalCalls() {
        for (Node* call : calls_) {
            auto found = script_->localProcs.find(call->name);
            if (found == script_->localProcs.end()) continue;
            call->flag = true;
            call->target.kind = CallTarget::Kind::Proc;
            call->target.proc = found->second.get();
        }
    }

    // The lexer reads from the source text; the parser also reads it directly for raw-character
    // checks.
    Lexer lex_;
    std::string sourceName_;
    // The current, not yet consumed token.
    Token tok_;
    Script* script_ = nullptr;
    FunctionScope fn_;
    // Raw pointers into the tree being built. They stay valid because the nodes are never moved
    // while parsing.
    std::vector<Node*> calls_;
    // The total levels held by all live Nesting objects.
    int depth_ = 0;
    const GlobalLookup* prompt_ = nullptr;
};

}  // namespace

// Moves every child and every expression argument into a local list, so each node is destroyed
// with nothing left beneath it. Freeing a deep tree or a long operator chain thus runs as a loop
// with no recursion.
Node::~Node() {
    std::vector<NodePtr> pending;
    auto takeChildren = [&pending](Node& n) {
        for (NodePtr& kid : n.kids)
            if (kid) pending.push_back(std::move(kid));
        for (CommandArgNode& arg : n.args)
            if (arg.expr) pending.push_back(std::move(arg.expr));
    };
    takeChildren(*this);
    while (!pending.empty()) {
        NodePtr n = std::move(pending.back());
        pending.pop_back();
        takeChildren(*n);
    }  // n goes here with no children left
}

// Parses script text with no prompt lookup. An undeclared variable needs a first assignment, and a
// plain proc stays local to the script. Returns null with error filled on a syntax error.
std::shared_ptr<Script> parseScript(std::string_view text, const std::string& sourceName, ParseError& error) {
    try {
        Parser parser(text, sourceName);
        return parser.parse();
    } catch (const SyntaxError& e) {
        error.message = e.message;
        error.line = e.line;
        return nullptr;
    }
}

// Parses prompt text with an empty source name. knownGlobal reports which names are already
// globals, and their types, for uses at the top level.
std::shared_ptr<Script> parsePromptText(std::string_view text, const GlobalLookup& knownGlobal, ParseError& error) {
    try {
        Parser parser(text, std::string(), &knownGlobal);
        return parser.parse();
    } catch (const SyntaxError& e) {
        error.message = e.message;
        error.line = e.line;
        return nullptr;
    }
}

}  // namespace loom::mel
