#pragma once

// The MEL interpreter's outside boundary: the values it computes with, the way it hands a command call to
// the command layer, and the interpreter object itself. The interpreter knows nothing of particular host
// commands; it sees them only through CommandHost.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loom::mel {

using Vector3 = std::array<double, 3>;

// A MEL matrix: a fixed rows x cols block of doubles, row-major, zero-filled when declared.
struct Matrix {
    int rows = 0;
    int cols = 0;
    std::vector<double> cells;

    Matrix() = default;
    Matrix(int rowCount, int colCount)
        : rows(rowCount), cols(colCount), cells(std::size_t(rowCount) * std::size_t(colCount), 0.0) {}
    double& at(int r, int c) { return cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)]; }
    double at(int r, int c) const { return cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)]; }
    bool operator==(const Matrix& o) const { return rows == o.rows && cols == o.cols && cells == o.cells; }
};

// A MEL value. Conversions follow the language:
//  - int -> float exactly; float -> int truncates toward zero;
//  - number -> string: ints in decimal, floats in the shortest form that reads back to the same double
//    ("3", "0.1", "-1.25e-07", "1e+21"), the form MString + double writes;
//  - string -> number reads the leading number of the text and ignores the rest ("3.5cm" -> 3.5,
//    "abc" -> 0), as MEL does, except that the interpreter refuses "nan", "inf" and "infinity" used as numbers
//    (an error, not a silent 0 or NaN); strictNumber() below is the all-or-nothing reader for command arguments;
//  - vector -> float or int is the vector's magnitude; a number -> vector is <<n, n, n>>;
//    vector -> string is "x y z"; string -> vector reads up to three numbers separated by blanks or commas;
//  - an array converts element-wise to an array of another element type; arrays never convert to scalars
//    nor scalars to arrays in assignments (the interpreter reports that), but the accessors below answer
//    something harmless for them (the first element, or an empty array) so that callers never crash;
//  - a matrix converts to nothing but a matrix (asString writes its rows: "1 2; 3 4").
class Value {
public:
    enum class Type { None, Int, Float, String, Vector, Matrix, IntArray, FloatArray, StringArray, VectorArray };

    Value();
    Value(int v);
    Value(bool v);
    Value(double v);
    Value(std::string v);
    Value(const char* v);
    Value(const Vector3& v);
    Value(mel::Matrix v);
    Value(std::vector<int> v);
    Value(std::vector<double> v);
    Value(std::vector<std::string> v);
    Value(std::vector<Vector3> v);
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    // The zero value of a type: 0, 0.0, "", <<0,0,0>>, an empty matrix or an empty array.
    static Value zeroOf(Type type);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isArray() const;
    bool isNumeric() const { return type_ == Type::Int || type_ == Type::Float; }
    // Number of elements of an array; 1 for a scalar, 0 for None.
    std::size_t size() const;

    int asInt() const;
    double asFloat() const;
    std::string asString() const;
    Vector3 asVector() const;
    mel::Matrix asMatrix() const;
    std::vector<int> asIntArray() const;
    std::vector<double> asFloatArray() const;
    std::vector<std::string> asStringArray() const;
    std::vector<Vector3> asVectorArray() const;

    // The value converted to `type` with the rules above.
    Value convertedTo(Type type) const;

    // Direct access without copies; each is valid only when type() is that type.
    const std::string& stringRef() const;
    const std::vector<int>& intsRef() const;
    const std::vector<double>& floatsRef() const;
    const std::vector<std::string>& stringsRef() const;
    const std::vector<Vector3>& vectorsRef() const;
    std::string& stringRef();
    std::vector<int>& intsRef();
    std::vector<double>& floatsRef();
    std::vector<std::string>& stringsRef();
    std::vector<Vector3>& vectorsRef();
    mel::Matrix& matrixRef();
    const mel::Matrix& matrixRef() const;

    // Same type and same contents.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // "int", "float[]", "string"... as MEL names them.
    static const char* typeName(Type type);
    // The element type of an array type and the array type of an element type (None when there is none).
    static Type elementType(Type arrayType);
    static Type arrayType(Type elementType);

private:
    struct Heap;
    template <typename T>
    const T& held() const;
    Type type_ = Type::None;
    int int_ = 0;
    double float_ = 0.0;
    std::unique_ptr<Heap> heap_;  // strings, vectors, matrices and arrays
};

// The strict number reader used for command arguments and word arguments. It accepts exactly the MEL
// number literals, with an optional sign: digits ("12", "-3"), decimals ("0.5", ".5", "5.", "-1.25"),
// exponents ("1e+21", "-1.25e-07", "2E3") and hex ints ("0x1F"). Every form that MString + double writes
// reads back to the same double. "nan", "inf", "infinity" (any case, any sign) and anything with trailing
// characters are refused. `isInteger` tells whether the text had neither a point nor an exponent.
bool strictNumber(std::string_view text, double& value, bool& isInteger);

// Why `text` is not a number, for messages ("\"nan\" is not a number" ...); empty when it is one.
std::string numberError(std::string_view text);

// Shortest text that reads back to exactly `value` ("3", "0.1", "-1.25e-07", "1e+21").
std::string formatFloat(double value);

// One argument of a command call, as the interpreter passes it to the command layer.
//
// Command (imperative) syntax, `cmd -flag value word "text" $var (expr) `sub` {1, 2};`:
//  - a word "-" followed by a letter or '_' ("-q", "-edit", "-ltz") is a Flag; `flag` holds the name
//    without the dash;
//  - a word that is a number literal as strictNumber() reads it ("5", ".1", "-5", "-1.25e-07", "1e+21") is
//    a Value of type Int (no point nor exponent, within int range) or Float, and `text` keeps the word as
//    written; so "-5" is never a flag: no flag name starts with a digit or a point. Whether a number is
//    the value of the preceding flag or a positional argument is the command layer's decision, from its
//    schema (the interpreter cannot know flag arities);
//  - any other unquoted word ("pCube1", "|grp|pCube1", "pCube1.map[0:3]", "true", "nan") is a String
//    Value with `text` equal to the word;
//  - a quoted string, a variable, a parenthesised expression, a backquoted command or an array literal is
//    a Value of its own type (arrays stay arrays: the command layer flattens them), with `text` empty.
// Function syntax, `cmd("-r", $obj, 1)`: every argument is a Value of its own type, except that a string
// argument that looks like a flag ("-" and a letter) becomes a Flag, so that both syntaxes reach the
// command alike.
struct CommandArg {
    enum class Kind { Flag, Value };
    Kind kind = Kind::Value;
    std::string flag;   // Flag: the name without the leading '-'
    mel::Value value;   // Value: the argument
    std::string text;   // the word as written when the argument was an unquoted word or number

    bool isFlag() const { return kind == Kind::Flag; }
    // The argument as a string: the word as written when there is one ("007" stays "007"), else the value.
    std::string asString() const { return text.empty() ? value.asString() : text; }

    static CommandArg makeFlag(std::string name);
    static CommandArg makeValue(mel::Value v, std::string written = {});
};

class Interpreter;

// Where a command call comes from, for messages and for commands that run MEL themselves.
struct CallContext {
    Interpreter* interpreter = nullptr;
    std::string sourceName;  // the script file, or empty for text given directly (command line, executeCommand)
    int line = 0;            // 1-based line of the call in that text
    bool quiet = false;      // inside catchQuiet: errors must not be displayed

    // The prefix MEL puts before an error with a line number: "file: /path/ui.mel line 12: " for a script
    // file, "line 3: " otherwise, and nothing for a call that comes from C++ rather than from MEL text.
    std::string location() const;
};

// The result of a command call. On failure the command has already reported why (through the message
// sink, unless the context is quiet); the interpreter then stops the script, as the host does.
struct CommandOutcome {
    bool ok = true;
    Value result;

    static CommandOutcome success(Value v = {}) { return {true, std::move(v)}; }
    static CommandOutcome failure() { return {false, {}}; }
};

// Implemented by the command layer.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual bool hasCommand(const std::string& name) const = 0;
    virtual CommandOutcome invoke(const std::string& name, const std::vector<CommandArg>& args,
                                  const CallContext& context) = 0;
};

// Messages the interpreter itself emits (print output, warnings and errors of the language: parse errors,
// undeclared variables, `error` and `warning` statements). They go to the host's message sink unless a
// test replaces the output.
class MessageOutput {
public:
    virtual ~MessageOutput() = default;
    virtual void printText(const std::string& text) = 0;   // exactly what `print` writes
    virtual void warning(const std::string& message) = 0;   // without the "// Warning: " decoration
    virtual void error(const std::string& message) = 0;     // without the "// Error: " decoration
};

// One MEL interpreter: global variables, procedures, the script path and the parse cache. The command
// layer owns the process-wide instance; tests may make their own. Evaluation is re-entrant: a command may
// run MEL again while it is being called from MEL. Each evaluated text (and each `eval`) has a top-level
// scope of its own: its local variables end with it; globals and global procedures stay. A global's
// initializer applies only when the global is first declared; declaring it again keeps its value.
//
// Errors: every error stops the text being evaluated and makes evaluate() (and so the executeCommand that
// called it) fail. The interpreter's own errors read "file: <script> line <n>: <message>" for a sourced
// file and "line <n>: <message>" for other text; the sink adds the "// Error: " decoration.
class Interpreter {
public:
    Interpreter();
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    void setCommandHost(CommandHost* host);
    CommandHost* commandHost() const;
    // Null restores the host's message sink.
    void setOutput(MessageOutput* output);

    // Runs MEL text. `sourceName` names it in messages (a file name, or empty). On success `result` (when
    // given) receives the value of the last statement run: a command's or procedure's result, an
    // expression's value, or None. On failure `result` is left as it was.
    bool evaluate(const std::string& text, const std::string& sourceName = {}, Value* result = nullptr);
    // Runs MEL text as typed at the prompt (the script editor): its top level is the global scope, so the
    // variables and procedures it declares stay for the next text (see parsePromptText).
    bool evaluatePrompt(const std::string& text, Value* result = nullptr);

    // Ends every text being run at its next statement, without an error (`quit`); the runs report
    // success. Nothing more runs until the outermost of them has returned.
    void requestStop();

    // `source <name>`: runs a script file. A name without a directory is looked up in the current folder,
    // then on the script path, with ".mel" added when it has no extension.
    bool sourceFile(const std::string& nameOrPath);
    void setScriptPath(std::vector<std::string> directories);
    const std::vector<std::string>& scriptPath() const;
    // The script a procedure of that name would be sourced from: a path as given, or a bare name on the
    // script path ("name.mel" when it has no extension); empty when there is none.
    std::string findScript(const std::string& name) const;
    // The file `source name` runs: as findScript, but a name is looked for in the current folder first.
    std::string findSourceFile(const std::string& name) const;

    // Procedures defined with `global proc`.
    bool procExists(const std::string& name) const;
    // The file that defined a global procedure (empty when typed in directly).
    std::string procSourceFile(const std::string& name) const;
    // Built-in procedures of the language (size, tokenize, print, eval, source...). They take precedence over
    // commands of the same name, so the command layer need not register them.
    bool isBuiltin(const std::string& name) const;
    // Calls a global procedure or built-in with values converted to its parameter types.
    bool callProc(const std::string& name, const std::vector<Value>& args, Value* result = nullptr);

    // Global variables, by name with or without the '$'. setGlobal declares the variable when it is new
    // (with the value's type) and converts to the declared type otherwise; it refuses (false) a value that
    // does not convert, such as an array for a scalar variable.
    bool hasGlobal(const std::string& name) const;
    bool getGlobal(const std::string& name, Value& value) const;
    bool setGlobal(const std::string& name, const Value& value);

    // At most this many statements per outermost text (and all it calls); beyond it the text stops with an
    // error. 0 (the default) sets no limit. For drivers that run texts nobody wrote, such as fuzzers,
    // whose loops need not end.
    void setStepBudget(long long statements);

    // The parse cache (text -> syntax tree); repeated command text is not parsed again.
    std::size_t cachedParseCount() const;
    void clearParseCache();

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace loom::mel
