#pragma once

// The syntax tree of a parsed MEL text. Local variables are resolved to frame slots while parsing (MEL
// declares every variable before use, so scoping is static); globals are named and bound on first use.
// Nodes carry small caches that the evaluator fills (global bindings, call targets), which is why a parsed
// text belongs to one interpreter.

#include "mel/command_host.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace loom::mel {

struct GlobalVar;
struct Proc;
struct Builtin;
struct Script;

enum class NodeKind : std::uint8_t {
    // expressions
    Literal,     // literal
    VectorLit,   // kids: x, y, z
    MatrixLit,   // kids: the cells row by row; rows/cols in `rows`, `cols`
    ArrayLit,    // kids: elements
    Var,         // a variable (slot >= 0 local, else global `name`)
    Index,       // kids: variable, index
    Index2,      // kids: variable, row, column (matrix cell)
    Member,      // kids: vector expression; op: component 0..2
    Unary,       // op: '-' or '!'; kids: operand
    Binary,      // op: an Op; kids: left, right
    And,         // kids: left, right
    Or,          // kids: left, right
    Cond,        // kids: condition, then, else
    Assign,      // op: Op::Assign or a compound op; kids: target, value
    IncDec,      // slot: +1 or -1; flag: prefix; kids: target
    Call,        // function syntax: name(args); kids: arguments
    Command,     // command syntax: name args; args in `args`
    Catch,       // catch(expr) / catchQuiet(expr); quiet flag; kids: expression
    // statements
    Block,       // kids: statements
    Decl,        // kids: Declarator nodes
    Declarator,  // a declared variable: slot or global `name`, `type`; kids: `rows` size expressions, then
                 // the initializer when `cols` is 1; op Assign: declared at the prompt (set every time)
    ExprStmt,    // kids: expression
    If,          // kids: condition, then, [else]
    While,       // kids: condition, body
    DoWhile,     // kids: body, condition
    For,         // kids: init block, condition (or empty), step block, body
    ForIn,       // kids: loop variable, array expression, body
    Switch,      // kids: value, then alternating Case nodes and statements
    Case,        // kids: [label expression]; none means `default`
    Break,
    Continue,
    Return,      // kids: [value]
    Empty,
    ProcDef      // the definition of a procedure: executes as nothing (procedures are hoisted)
};

enum class Op : std::uint8_t { None, Add, Sub, Mul, Div, Mod, Cross, Lt, Le, Gt, Ge, Eq, Ne, Neg, Not, Assign };

struct Node;
using NodePtr = std::unique_ptr<Node>;

// An argument of a command-syntax call as written.
struct CommandArgNode {
    enum class Kind { Flag, Word, Expr } kind = Kind::Expr;
    std::string text;  // Flag: the name; Word: the word
    Value word;        // Word: the word as a value (a number when it reads as one, else the string)
    NodePtr expr;      // Expr
};

// How a call site was last resolved, so that repeated calls skip the lookups.
struct CallTarget {
    enum class Kind : std::uint8_t { Unresolved, Proc, Builtin, Command } kind = Kind::Unresolved;
    const Proc* proc = nullptr;
    const Builtin* builtin = nullptr;
    unsigned generation = 0;  // the interpreter's procedure generation it was resolved in
};

struct Node {
    NodeKind kind;
    int line = 0;
    Op op = Op::None;
    bool flag = false;  // IncDec: prefix; Catch: quiet; Declarator: global; Var: global; Call: local proc bound
    int slot = -1;
    int rows = 0, cols = 0;
    Value::Type type = Value::Type::None;  // Declarator: declared type; Var: element type hint unused
    std::string name;
    Value literal;
    std::vector<NodePtr> kids;
    std::vector<CommandArgNode> args;

    mutable GlobalVar* global = nullptr;
    mutable CallTarget target;

    Node(NodeKind k, int l) : kind(k), line(l) {}
    // Frees the subtree without recursing: a chain of operators is a tree as deep as it is long.
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// A procedure: its signature and body. The body lives in the Script that defined it; the interpreter keeps
// every script that defines procedures alive, so bodies and the local procedures they call stay valid.
struct Proc {
    std::string name;
    bool isGlobal = false;
    Value::Type returnType = Value::Type::None;
    std::vector<Value::Type> paramTypes;  // parameter i lives in slot i
    std::vector<std::string> paramNames;
    const Node* body = nullptr;
    int slotCount = 0;
    std::string sourceFile;  // for messages and whatIs
};

// A parsed text: its top-level statements and the procedures it defines.
struct Script {
    std::string sourceName;
    NodePtr body;  // a Block
    int slotCount = 0;
    std::vector<std::shared_ptr<Proc>> procs;  // global and local, in order of definition
    std::map<std::string, std::shared_ptr<Proc>> localProcs;
    bool retained = false;  // held by the interpreter because it defines procedures
};

}  // namespace loom::mel
