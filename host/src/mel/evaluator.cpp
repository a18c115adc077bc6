/*
 * Runs parsed MEL by walking its syntax tree. runScript gives a text a frame of local slots and
 * runs its top-level statements; exec runs one statement and reports break, continue or return as
 * a Flow value; eval computes expressions and dispatches calls. A call node resolves once to a
 * procedure, a built-in or a host command, and the result is cached on the node until the
 * procedure generation changes. Errors go out through raise (not shown inside a quiet catch) and
 * unwind as MelError, while a stop request unwinds as MelStop; FrameGuard keeps the frame stack
 * and call depth in step with that unwinding. Call depth, native stack room, the statement budget
 * and array and matrix sizes are all bounded.
 */
#include "mel/evaluator.h"

#include "mel/operators.h"

#include "core/stack_room.h"

#include <cctype>
#include <cmath>

namespace loom::mel {

namespace {

// Deep enough for any real script; shallow enough that the C++ stack of a runaway recursion never overflows.
constexpr int kMaxDepth = 400;
// Beyond the call depth, what nests in a text (and in the texts its procedures run) is bounded by the stack
// itself: evaluation stops while there is room left for the commands it calls.
const char* const kTooDeep = "Stack overflow: expressions and procedure calls nested too deeply";

// Arrays grow on demand; a runaway index must give an error rather than exhaust memory.
constexpr int kMaxArraySize = 1 << 24;
// Cap on rows times cols of a declared matrix (1,048,576 cells), checked in execDeclarator.
constexpr int kMaxMatrixCells = 1 << 20;

// True for a string of "-" followed by a letter or underscore, such as "-q" or "-_x". "-", "-5"
// and "-.5" stay values.
bool looksLikeFlag(const Value& v) {
    if (v.type() != Value::Type::String) return false;
    const std::string& s = v.stringRef();
    return s.size() > 1 && s[0] == '-' && (std::isalpha(static_cast<unsigned char>(s[1])) || s[1] == '_');
}

}  // namespace

// Pushes a frame and counts the call depth for as long as it lives, also when an error unwinds.
class Evaluator::FrameGuard {
public:
    // The depth test comes before the increment and the push. A refused call throws from the
    // constructor, so the destructor never runs and there is nothing to undo.
    FrameGuard(Evaluator& ev, Value* slots, const std::string* sourceName) : ev_(ev) {
        if (ev.state_.depth >= kMaxDepth) ev.raise("Stack overflow: procedure calls nested too deeply");
        ++ev.state_.depth;
        ev.frames_.push_back(Frame{slots, sourceName});
    }
    // Runs on a normal exit and while MelError or MelStop unwind alike, so frames_ and depth
    // always match the guards still alive.
    ~FrameGuard() {
        ev_.frames_.pop_back();
        --ev_.state_.depth;
    }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

private:
    Evaluator& ev_;
};

// --- errors and context ------------------------------------------------------------------------------

CallContext Evaluator::context() const {
    // Builds what a host command receives: the source name of the innermost frame, the current
    // line, and whether a quiet catch is active.
    CallContext ctx;
    ctx.interpreter = &state_.self;
    // With no frame pushed, the source name is empty.
    ctx.sourceName = frames_.empty() ? std::string() : *frames_.back().sourceName;
    ctx.line = line_;
    ctx.quiet = state_.quietDepth > 0;
    return ctx;
}

void Evaluator::raise(const std::string& message) {
    // Inside catchQuiet (quietDepth > 0) the message is dropped, but the error still unwinds to
    // the catch.
    if (state_.quietDepth == 0) state_.out().error(context().location() + message);
    throw MelError{};
}

// Used after a failed host command, which has already reported its reason, so only the unwinding
// is left to do.
void Evaluator::stopSilently() { throw MelError{}; }

void Evaluator::warn(const std::string& message) {
    if (state_.quietDepth == 0) state_.out().warning(message);
}

// --- statements --------------------------------------------------------------------------------------

Value Evaluator::runScript(const Script& script) {
    // One slot per local of the text. The frame holds a pointer into this vector, which is
    // declared before guard and so is destroyed after the frame is popped.
    std::vector<Value> slots(std::size_t(script.slotCount));
    FrameGuard guard(*this, slots.data(), &script.sourceName);
    Value last;
    // The stop request is checked between top-level statements, so quit takes effect before the
    // next one.
    for (const NodePtr& statement : script.body->kids) {
        if (state_.stopping) throw MelStop{};
        // A top-level expression is evaluated here rather than through exec, which would drop its
        // value; that value becomes the text's result.
        if (statement->kind == NodeKind::ExprStmt) {
            line_ = statement->line;
            last = eval(*statement->kids[0]);
        } else if (statement->kind != NodeKind::ProcDef) {
            last = Value();
            // A top-level return ends the text. last was reset to None just above, so that is the
            // result, not the returned value.
            if (exec(*statement) == Flow::Return) break;
        }
    }
    return last;
}

// Stops at the first break, continue or return and passes it up to the enclosing loop, switch or
// procedure.
Evaluator::Flow Evaluator::execBlock(const Node& n) {
    for (const NodePtr& statement : n.kids) {
        const Flow f = exec(*statement);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Evaluator::Flow Evaluator::exec(const Node& n) {
    // MelStop is not a MelError, so catch and catchQuiet do not intercept a stop request.
    if (state_.stopping) throw MelStop{};
    if (!stackHasRoom()) raise(kTooDeep);
    line_ = n.line;
    // Each statement run, in any frame, decrements the one shared counter in state_. The limit
    // therefore covers everything the text calls, not only its own statements.
    if (state_.stepBudget > 0 && --state_.stepsLeft < 0) raise("Interrupted: the text ran more statements than allowed");
    switch (n.kind) {
    case NodeKind::ExprStmt:
        // A statement's value is dropped, so an assignment need not read its target back.
        if (n.kids[0]->kind == NodeKind::Assign)
            evalAssign(*n.kids[0], false);
        else
            eval(*n.kids[0]);
        return Flow::Normal;
    case NodeKind::Block: return execBlock(n);
    case NodeKind::Decl:
        for (const NodePtr& d : n.kids) execDeclarator(*d);
        return Flow::Normal;
    case NodeKind::If:
        // kids are condition, then branch, then the optional else branch; only the chosen branch
        // runs.
        if (isTrue(eval(*n.kids[0]))) return exec(*n.kids[1]);
        if (n.kids.size() > 2) return exec(*n.kids[2]);
        return Flow::Normal;
    case NodeKind::While:
        for (;;) {
            // Reset on each pass so that an error in the condition reports the while line rather
            // than the last line of the body.
            line_ = n.line;
            if (!isTrue(eval(*n.kids[0]))) break;
            // Continue needs no case: it simply goes on to the condition.
            const Flow f = exec(*n.kids[1]);
            if (f == Flow::Break) break;
            if (f == Flow::Return) return f;
        }
        return Flow::Normal;
    case NodeKind::DoWhile:
        for (;;) {
            const Flow f = exec(*n.kids[0]);
            if (f == Flow::Break) break;
            if (f == Flow::Return) return f;
            // The condition is tested after the body, so the body runs at least once; its own line
            // is used for errors.
            line_ = n.kids[1]->line;
            if (!isTrue(eval(*n.kids[1]))) break;
        }
        return Flow::Normal;
    case NodeKind::For: return execFor(n);
    case NodeKind::ForIn: return execForIn(n);
    case NodeKind::Switch: return execSwitch(n);
    case NodeKind::Break: return Flow::Break;
    case NodeKind::Continue: return Flow::Continue;
    case NodeKind::Return:
        // The value waits in returnValue_ for callProc to convert it. A bare return leaves None.
        returnValue_ = n.kids.empty() ? Value() : eval(*n.kids[0]);
        return Flow::Return;
    // Case labels are only markers inside a switch body; execSwitch chooses where to start.
    case NodeKind::Empty:
    case NodeKind::ProcDef:
    case NodeKind::Case: return Flow::Normal;
    // Any other node kind is evaluated as an expression and its value dropped.
    default: eval(n); return Flow::Normal;
    }
}

// kids are the init block, the condition, the step block and the body. An Empty condition loops
// until break or return, and continue still runs the step block.
Evaluator::Flow Evaluator::execFor(const Node& n) {
    execBlock(*n.kids[0]);
    const Node& condition = *n.kids[1];
    for (;;) {
        line_ = n.line;
        if (condition.kind != NodeKind::Empty && !isTrue(eval(condition))) break;
        const Flow f = exec(*n.kids[3]);
        if (f == Flow::Break) break;
        if (f == Flow::Return) return f;
        execBlock(*n.kids[2]);
    }
    return Flow::Normal;
}

Evaluator::Flow Evaluator::execForIn(const Node& n) {
    // The list is evaluated once into a copy, so changing that variable inside the body does not
    // change what is iterated.
    const Value list = eval(*n.kids[1]);
    if (!list.isArray()) raise("The list of a for-in loop must be an array, not " + std::string(Value::typeName(list.type())));
    const Value::Type elementType = Value::elementType(list.type());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Value element;
        switch (elementType) {
        case Value::Type::Int: element = Value(list.intsRef()[i]); break;
        case Value::Type::Float: element = Value(list.floatsRef()[i]); break;
        case Value::Type::String: element = Value(list.stringsRef()[i]); break;
        // The only array element type left is vector.
        default: element = Value(list.vectorsRef()[i]); break;
        }
        line_ = n.line;
        // store converts to the loop variable's declared type; for example, an int element put
        // into a float variable becomes a float.
        store(*n.kids[0], std::move(element));
        const Flow f = exec(*n.kids[2]);
        if (f == Flow::Break) break;
        if (f == Flow::Return) return f;
    }
    return Flow::Normal;
}

// Jumps to the first matching case (or default) and runs on from there through the following cases
// until a break, as MEL's switch falls through.
Evaluator::Flow Evaluator::execSwitch(const Node& n) {
    const Value subject = eval(*n.kids[0]);
    std::size_t start = 0;
    std::size_t defaultAt = 0;
    // kid 0 is the subject, so start == 0 means no case was found yet. Case values are evaluated
    // and compared with == in order, and the search stops at the first equal one.
    for (std::size_t i = 1; i < n.kids.size() && start == 0; ++i) {
        const Node& k = *n.kids[i];
        if (k.kind != NodeKind::Case) continue;
        if (k.kids.empty()) {
            // Only the first default is remembered. It is used when no case matches, wherever it
            // stands among the cases.
            if (defaultAt == 0) defaultAt = i;
            continue;
        }
        line_ = k.line;
        Value equal;
        std::string error;
        if (!applyBinary(Op::Eq, subject, eval(*k.kids[0]), equal, error)) raise(error);
        if (equal.asInt()) start = i;
    }
    if (start == 0) start = defaultAt;
    if (start == 0) return Flow::Normal;
    // Runs from the chosen kid onward, including the statements of every later case, until a
    // break. Continue and return leave the switch and propagate.
    for (std::size_t i = start; i < n.kids.size(); ++i) {
        const Flow f = exec(*n.kids[i]);
        if (f == Flow::Break) break;
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

void Evaluator::execDeclarator(const Node& d) {
    line_ = d.line;
    // rows 0 declares a scalar, 1 an array with one size expression, 2 a matrix with two; cols 1
    // marks an initializer in the last kid. int $a[3] starts as {0, 0, 0}.
    Value initial = Value::zeroOf(d.type);
    if (d.rows == 1) {
        const int count = eval(*d.kids[0]).asInt();
        if (count < 0) raise("An array size cannot be negative");
        if (count > kMaxArraySize) raise("An array size of " + std::to_string(count) + " is too large");
        switch (d.type) {
        case Value::Type::IntArray: initial = Value(std::vector<int>(std::size_t(count), 0)); break;
        case Value::Type::FloatArray: initial = Value(std::vector<double>(std::size_t(count), 0.0)); break;
        case Value::Type::StringArray: initial = Value(std::vector<std::string>(std::size_t(count))); break;
        default: initial = Value(std::vector<Vector3>(std::size_t(count), Vector3{0, 0, 0})); break;
        }
    } else if (d.rows == 2) {
        const int rows = eval(*d.kids[0]).asInt();
        const int cols = eval(*d.kids[1]).asInt();
        if (rows <= 0 || cols <= 0) raise("A matrix needs positive sizes");
        // The product is taken in long long so that large sizes cannot overflow int. 2000 x 1000 =
        // 2,000,000 cells is above the cap and raises.
        if (static_cast<long long>(rows) * cols > kMaxMatrixCells) raise("A matrix of that size is too large");
        initial = Value(Matrix(rows, cols));
    }
    const bool hasInit = d.cols == 1;
    if (d.flag) {
        // Tested before globalVariable, which creates the entry.
        const bool isNew = state_.globals.find(d.name) == state_.globals.end();
        GlobalVar& g = globalVariable(d.name, d.type);
        // The unique_ptr in globals keeps the GlobalVar at a fixed address, so the node can cache
        // this pointer for later uses.
        d.global = &g;
        // A global redeclared with another type raises instead of converting.
        if (g.value.type() != d.type)
            raise("Global variable \"$" + d.name + "\" is redeclared as " + Value::typeName(d.type) + "; it is " +
                  Value::typeName(g.value.type()));
        // A global keeps its value when it is declared again; its initializer applies only the first time.
        // One declared at the prompt is set each time, as a local would be.
        if (isNew || d.op == Op::Assign) {
            g.value = std::move(initial);
            if (hasInit) {
                std::string error;
                // The initializer is converted to the declared type; a value that does not
                // convert, such as an array for a scalar, raises.
                if (!assignConverted(g.value, eval(*d.kids.back()), error)) raise(error);
            }
        }
        return;
    }
    // A local is reset to zero or to its initializer every time its declaration runs, for example
    // on each pass of a loop.
    Value& slot = frames_.back().slots[d.slot];
    slot = std::move(initial);
    if (hasInit) {
        std::string error;
        Value v = eval(*d.kids.back());
        // A matrix initializer must have exactly the declared dimensions: a 2x3 value for a 2x2
        // declaration raises instead of converting.
        if (d.type == Value::Type::Matrix && v.type() == Value::Type::Matrix) {
            const Matrix& m = v.matrixRef();
            if (m.rows != slot.matrixRef().rows || m.cols != slot.matrixRef().cols)
                raise("The matrix value does not match the declared size");
        }
        if (!assignConverted(slot, std::move(v), error)) raise(error);
    }
}

// --- variables ---------------------------------------------------------------------------------------

GlobalVar& Evaluator::globalVariable(const std::string& name, Value::Type type) {
    // Creates the global on first mention with the zero value of the requested type. An existing
    // global is returned with its own type, whatever type was asked for.
    auto found = state_.globals.find(name);
    if (found != state_.globals.end()) return *found->second;
    auto g = std::make_unique<GlobalVar>();
    g->value = Value::zeroOf(type);
    GlobalVar& ref = *g;
    // The reference is taken before the unique_ptr moves into the map; the pointed-to object does
    // not move.
    state_.globals.emplace(name, std::move(g));
    return ref;
}

Value& Evaluator::variable(const Node& var) {
    // flag on a Var node marks a global; otherwise the name is a slot of the innermost frame. The
    // global's address is looked up once and then cached on the node.
    if (!var.flag) return frames_.back().slots[var.slot];
    if (!var.global) var.global = &globalVariable(var.name, var.type);
    return var.global->value;
}

void Evaluator::store(const Node& target, Value v) {
    std::string error;
    if (target.kind == NodeKind::Var) {
        // Assigning to a whole variable converts the value to the variable's type, or raises.
        if (!assignConverted(variable(target), std::move(v), error)) raise(error);
        return;
    }
    Value& container = variable(*target.kids[0]);
    if (target.kind == NodeKind::Index2) {
        if (container.type() != Value::Type::Matrix) raise("\"$" + target.kids[0]->name + "\" is not a matrix");
        const int r = eval(*target.kids[1]).asInt();
        const int c = eval(*target.kids[2]).asInt();
        Matrix& m = container.matrixRef();
        // Matrix indices are 0-based and must lie inside the declared size; unlike arrays, a
        // matrix never grows.
        if (r < 0 || c < 0 || r >= m.rows || c >= m.cols) raise("Matrix index out of range");
        m.at(r, c) = v.asFloat();
        return;
    }
    const Value::Type elementType = Value::elementType(container.type());
    if (elementType == Value::Type::None) raise("\"$" + target.kids[0]->name + "\" is not an array");
    const int index = eval(*target.kids[1]).asInt();
    if (index < 0) raise("Array index " + std::to_string(index) + " is negative");
    if (index >= kMaxArraySize) raise("Array index " + std::to_string(index) + " is too large");
    // Elements are scalars; assigning an array to $a[0] raises.
    if (v.isArray()) raise("An array element cannot hold an array");
    const std::size_t i = std::size_t(index);
    // Writing past the end grows the array, filling the gap with zeros.
    switch (elementType) {
    case Value::Type::Int: {
        auto& a = container.intsRef();
        // Growth example: a 2-element int array written at index 5 becomes {a0, a1, 0, 0, 0, v}.
        if (i >= a.size()) a.resize(i + 1, 0);
        a[i] = v.asInt();
        break;
    }
    case Value::Type::Float: {
        auto& a = container.floatsRef();
        if (i >= a.size()) a.resize(i + 1, 0.0);
        a[i] = v.asFloat();
        break;
    }
    case Value::Type::String: {
        auto& a = container.stringsRef();
        if (i >= a.size()) a.resize(i + 1);
        // A string value is moved in without a copy; any other scalar is converted with asString.
        a[i] = v.type() == Value::Type::String ? std::move(v.stringRef()) : v.asString();
        break;
    }
    default: {
        auto& a = container.vectorsRef();
        if (i >= a.size()) a.resize(i + 1, Vector3{0, 0, 0});
        a[i] = v.asVector();
        break;
    }
    }
}

// --- expressions -------------------------------------------------------------------------------------

Value Evaluator::eval(const Node& n) {
    // Checked for every expression as well as every statement, so deep nesting of either raises
    // instead of overflowing the C++ stack.
    if (!stackHasRoom()) raise(kTooDeep);
    switch (n.kind) {
    case NodeKind::Literal: return n.literal;
    case NodeKind::Var: {
        const Value& v = variable(n);
        // A variable that holds None has no value yet, and reading it raises instead of giving
        // zero.
        if (v.isNone()) raise("\"$" + n.name + "\" is used before it has a value");
        return v;
    }
    case NodeKind::Index:
    case NodeKind::Index2: return evalIndex(n);
    case NodeKind::Member: {
        const Value v = eval(*n.kids[0]);
        if (v.type() != Value::Type::Vector) raise("Only vectors have components .x, .y and .z");
        // n.slot is the component index, so .x, .y and .z select elements 0, 1 and 2.
        return Value(v.asVector()[std::size_t(n.slot)]);
    }
    case NodeKind::Unary: {
        Value out;
        std::string error;
        if (!applyUnary(n.op, eval(*n.kids[0]), out, error)) raise(error);
        return out;
    }
    case NodeKind::Binary:
    case NodeKind::And:
    case NodeKind::Or: return evalChain(n);
    // Only the chosen branch is evaluated.
    case NodeKind::Cond: return isTrue(eval(*n.kids[0])) ? eval(*n.kids[1]) : eval(*n.kids[2]);
    case NodeKind::Assign: return evalAssign(n, true);
    case NodeKind::IncDec: return evalIncDec(n);
    case NodeKind::Call: return evalCall(n);
    case NodeKind::Command: return evalCommand(n);
    case NodeKind::Catch: return evalCatch(n);
    case NodeKind::VectorLit: return evalVectorLiteral(n);
    case NodeKind::MatrixLit: return evalMatrixLiteral(n);
    case NodeKind::ArrayLit: return evalArrayLiteral(n);
    default: raise("Internal error: a statement used as an expression");
    }
}

// A chain of binary operators (a + b + c...) leans left, as deep as it is long: it is walked from its
// leftmost operand up, so that its length costs no stack.
Value Evaluator::evalChain(const Node& n) {
    auto isLink = [](const Node& k) {
        return k.kind == NodeKind::Binary || k.kind == NodeKind::And || k.kind == NodeKind::Or;
    };
    auto apply = [this](const Node& k, Value left) {
        // && and || short-circuit: the right operand is evaluated only when the left one does not
        // already decide the result.
        if (k.kind == NodeKind::And) return Value(isTrue(left) && isTrue(eval(*k.kids[1])));
        if (k.kind == NodeKind::Or) return Value(isTrue(left) || isTrue(eval(*k.kids[1])));
        return evalBinary(k, std::move(left));
    };
    if (!isLink(*n.kids[0])) return apply(n, eval(*n.kids[0]));
    // Collects the left spine from the outermost node inward. For a+b+c, links is {(a+b)+c, a+b};
    // a is evaluated first, then the links are applied from the innermost out: a+b, then +c.
    std::vector<const Node*> links{&n};
    while (isLink(*links.back()->kids[0])) links.push_back(links.back()->kids[0].get());
    Value left = eval(*links.back()->kids[0]);
    for (auto link = links.rbegin(); link != links.rend(); ++link) left = apply(**link, std::move(left));
    return left;
}

Value Evaluator::evalBinary(const Node& n, Value left) {
    // Evaluating the right operand can move line_, so the operator's own line is kept for the
    // error message.
    const int at = n.line;
    // String building is the common case: append in place instead of making a third string.
    if (n.op == Op::Add && left.type() == Value::Type::String) {
        const Value right = eval(*n.kids[1]);
        // Any scalar right operand is appended in its string form, so "n=" + 3 gives "n=3". An
        // array or None operand goes to applyBinary only for its message, then raises.
        if (!right.isArray() && !right.isNone()) {
            if (right.type() == Value::Type::String)
                left.stringRef() += right.stringRef();
            else
                left.stringRef() += right.asString();
            return left;
        }
        Value out;
        std::string error;
        line_ = at;
        applyBinary(n.op, left, right, out, error);
        raise(error);
    }
    const Value right = eval(*n.kids[1]);
    Value out;
    std::string error;
    if (!applyBinary(n.op, left, right, out, error)) {
        line_ = at;
        raise(error);
    }
    return out;
}

Value Evaluator::evalAssign(const Node& n, bool wantValue) {
    const Node& target = *n.kids[0];
    Value v = eval(*n.kids[1]);
    // Compound assignments such as += evaluate the right side first, then read the target and
    // combine the two with applyBinary.
    if (n.op != Op::Assign) {
        Value current = eval(target);
        Value combined;
        std::string error;
        if (!applyBinary(n.op, current, v, combined, error)) raise(error);
        v = std::move(combined);
    }
    store(target, std::move(v));
    // The value is read back from the target, so it is the converted one: assigning 2.7 to an int
    // variable yields 2.
    return wantValue ? eval(target) : Value();
}

Value Evaluator::evalIncDec(const Node& n) {
    const Node& target = *n.kids[0];
    // n.slot holds the step, +1 or -1. n.flag marks the prefix form, which returns the stored
    // value; the postfix form returns the value before the change.
    Value before = eval(target);
    Value after;
    std::string error;
    if (!before.isNumeric()) raise("++ and -- apply to numbers only");
    if (!applyBinary(Op::Add, before, Value(n.slot), after, error)) raise(error);
    store(target, after);
    return n.flag ? eval(target) : before;
}

Value Evaluator::evalIndex(const Node& n) {
    // A reference into the variable's storage. Evaluating the indices may run code that changes
    // the variable, so it is looked up again before any element is read.
    const Value& container = variable(*n.kids[0]);
    if (n.kind == NodeKind::Index2) {
        if (container.type() != Value::Type::Matrix) raise("\"$" + n.kids[0]->name + "\" is not a matrix");
        const int r = eval(*n.kids[1]).asInt();
        const int c = eval(*n.kids[2]).asInt();
        const Matrix& m = variable(*n.kids[0]).matrixRef();
        if (r < 0 || c < 0 || r >= m.rows || c >= m.cols) raise("Matrix index out of range");
        return Value(m.at(r, c));
    }
    const Value::Type elementType = Value::elementType(container.type());
    if (elementType == Value::Type::None) raise("\"$" + n.kids[0]->name + "\" is not an array");
    const int index = eval(*n.kids[1]).asInt();
    if (index < 0) raise("Array index " + std::to_string(index) + " is negative");
    // Evaluating the index may have run code that changed the array: look it up again.
    const Value& array = variable(*n.kids[0]);
    const std::size_t i = std::size_t(index);
    if (i >= array.size()) return Value::zeroOf(elementType);  // reading past the end gives the zero value
    switch (elementType) {
    case Value::Type::Int: return Value(array.intsRef()[i]);
    case Value::Type::Float: return Value(array.floatsRef()[i]);
    case Value::Type::String: return Value(array.stringsRef()[i]);
    default: return Value(array.vectorsRef()[i]);
    }
}

Value Evaluator::evalCatch(const Node& n) {
    // n.flag marks catchQuiet. quietDepth counts nested quiet catches, so only the outermost one
    // ending re-enables messages.
    if (n.flag) ++state_.quietDepth;
    int caught = 0;
    try {
        // Only MelError is caught; a stop request (MelStop) passes through. The result is 1 when
        // an error occurred and 0 otherwise, and the inner value is discarded.
        eval(*n.kids[0]);
    } catch (const MelError&) {
        caught = 1;
    }
    if (n.flag) --state_.quietDepth;
    return Value(caught);
}

Value Evaluator::evalVectorLiteral(const Node& n) {
    Vector3 v{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Value c = eval(*n.kids[i]);
        if (!c.isNumeric()) raise("A vector's components must be numbers");
        v[i] = c.asFloat();
    }
    return Value(v);
}

Value Evaluator::evalMatrixLiteral(const Node& n) {
    // Cells are filled row-major in kid order, with rows and cols taken from the parsed literal.
    Matrix m(n.rows, n.cols);
    for (std::size_t i = 0; i < n.kids.size(); ++i) {
        const Value c = eval(*n.kids[i]);
        if (!c.isNumeric()) raise("A matrix's cells must be numbers");
        m.cells[i] = c.asFloat();
    }
    return Value(std::move(m));
}

// {1, 2.5} is a float array: the widest element type wins (int < float < vector, and string over all).
Value Evaluator::evalArrayLiteral(const Node& n) {
    std::vector<Value> elements;
    elements.reserve(n.kids.size());
    int rank = 0;  // 0 int, 1 float, 2 vector, 3 string
    for (const NodePtr& k : n.kids) {
        Value e = eval(*k);
        // Nested arrays, matrices and None values are refused.
        if (e.isArray() || e.type() == Value::Type::Matrix || e.isNone())
            raise("An array literal cannot hold " + std::string(Value::typeName(e.type())) + " values");
        // For example, {1, 2.5} reaches rank 1 and becomes {1.0, 2.5}, and {1, "a"} reaches rank 3
        // and becomes {"1", "a"}.
        const int r = e.type() == Value::Type::Int ? 0 : e.type() == Value::Type::Float ? 1
                    : e.type() == Value::Type::Vector ? 2 : 3;
        if (r > rank) rank = r;
        elements.push_back(std::move(e));
    }
    switch (rank) {
    case 0: {
        std::vector<int> a;
        for (const Value& e : elements) a.push_back(e.asInt());
        return Value(std::move(a));
    }
    case 1: {
        std::vector<double> a;
        for (const Value& e : elements) a.push_back(e.asFloat());
        return Value(std::move(a));
    }
    case 2: {
        std::vector<Vector3> a;
        for (const Value& e : elements) a.push_back(e.asVector());
        return Value(std::move(a));
    }
    default: {
        std::vector<std::string> a;
        for (const Value& e : elements) a.push_back(e.asString());
        return Value(std::move(a));
    }
    }
}

// --- calls -------------------------------------------------------------------------------------------

// Procedures first (those of the same text, then global ones), then built-ins, then host commands.
CallTarget Evaluator::resolve(const Node& call) {
    // flag marks a call bound at parse time; its target is returned untouched and never
    // re-resolved.
    if (call.flag) return call.target;  // bound to a procedure of its own text when parsed
    CallTarget& t = call.target;
    // A cached target is reused while procGeneration is unchanged. A cached command is also
    // checked with the host each time, and is re-resolved when the host no longer has it.
    if (t.kind != CallTarget::Kind::Unresolved && t.generation == state_.procGeneration) {
        if (t.kind != CallTarget::Kind::Command) return t;
        if (state_.host && state_.host->hasCommand(call.name)) return t;
    }
    t = CallTarget{};
    t.generation = state_.procGeneration;
    auto proc = state_.globalProcs.find(call.name);
    if (proc != state_.globalProcs.end()) {
        t.kind = CallTarget::Kind::Proc;
        t.proc = proc->second.get();
    } else if (const Builtin* b = BuiltinTable::instance().find(call.name)) {
        t.kind = CallTarget::Kind::Builtin;
        t.builtin = b;
    } else if (state_.host && state_.host->hasCommand(call.name)) {
        t.kind = CallTarget::Kind::Command;
    } else {
        // As in the host, an unknown name is looked for as a script of that name on the script path,
        // which is sourced in the hope that it defines the procedure.
        const std::string file = state_.self.findScript(call.name);
        if (!file.empty() && state_.self.sourceFile(file)) {
            proc = state_.globalProcs.find(call.name);
            if (proc != state_.globalProcs.end()) {
                t.kind = CallTarget::Kind::Proc;
                t.proc = proc->second.get();
                t.generation = state_.procGeneration;
                return t;
            }
        }
        // An Unresolved target fails the cache test above, so every call of an unknown name
        // searches the script path again.
        t.kind = CallTarget::Kind::Unresolved;
    }
    return t;
}

void Evaluator::unknownProcedure(const std::string& name) { raise("Cannot find procedure \"" + name + "\"."); }

Value Evaluator::evalCall(const Node& n) {
    const CallTarget target = resolve(n);
    line_ = n.line;
    switch (target.kind) {
    case CallTarget::Kind::Proc: {
        std::vector<Value> args;
        args.reserve(n.kids.size());
        // Arguments are evaluated left to right, which can move line_, so the call's line is set
        // again before the call.
        for (const NodePtr& k : n.kids) args.push_back(eval(*k));
        line_ = n.line;
        return callProc(*target.proc, args);
    }
    case CallTarget::Kind::Builtin: {
        std::vector<Value> args;
        std::vector<Value*> refs;
        args.reserve(n.kids.size());
        for (const NodePtr& k : n.kids) {
            args.push_back(eval(*k));
            // When the builtin wants references, each argument written as a plain variable passes
            // its address so that the builtin can write it (tokenize's buffer); others pass null.
            if (target.builtin->wantsRefs) refs.push_back(k->kind == NodeKind::Var ? &variable(*k) : nullptr);
        }
        line_ = n.line;
        return callBuiltin(*target.builtin, args, refs);
    }
    case CallTarget::Kind::Command: {
        std::vector<CommandArg> args;
        args.reserve(n.kids.size());
        for (const NodePtr& k : n.kids) {
            Value v = eval(*k);
            // Strings that look like flags become flags, so function syntax reaches a command the
            // same way command syntax does.
            if (looksLikeFlag(v))
                args.push_back(CommandArg::makeFlag(v.stringRef().substr(1)));
            else
                args.push_back(CommandArg::makeValue(std::move(v)));
        }
        line_ = n.line;
        return invokeCommand(n.name, args);
    }
    default: unknownProcedure(n.name);
    }
}

Value Evaluator::evalCommand(const Node& n) {
    const CallTarget target = resolve(n);
    line_ = n.line;
    switch (target.kind) {
    case CallTarget::Kind::Command: {
        std::vector<CommandArg> args;
        args.reserve(n.args.size());
        for (const CommandArgNode& a : n.args) {
            switch (a.kind) {
            case CommandArgNode::Kind::Flag: args.push_back(CommandArg::makeFlag(a.text)); break;
            // a.word is the value the parser read from the word, and a.text is its spelling; both
            // are passed on.
            case CommandArgNode::Kind::Word: args.push_back(CommandArg::makeValue(a.word, a.text)); break;
            case CommandArgNode::Kind::Expr: args.push_back(CommandArg::makeValue(eval(*a.expr))); break;
            }
        }
        line_ = n.line;
        return invokeCommand(n.name, args);
    }
    case CallTarget::Kind::Proc:
    case CallTarget::Kind::Builtin: {
        const Proc* proc = target.kind == CallTarget::Kind::Proc ? target.proc : nullptr;
        std::vector<Value> args;
        std::vector<Value*> refs;
        for (std::size_t i = 0; i < n.args.size(); ++i) {
            const CommandArgNode& a = n.args[i];
            switch (a.kind) {
            // The dash is put back, so a flag reaches a procedure or builtin as the string "-q".
            case CommandArgNode::Kind::Flag: args.push_back(Value("-" + a.text)); break;
            case CommandArgNode::Kind::Word: {
                // A word keeps its spelling for a string parameter ("007" stays "007").
                const bool wantsString = proc && i < proc->paramTypes.size() &&
                                         proc->paramTypes[i] == Value::Type::String;
                args.push_back(wantsString ? Value(a.text) : a.word);
                break;
            }
            case CommandArgNode::Kind::Expr: args.push_back(eval(*a.expr)); break;
            }
            // refs stays aligned with args: one entry per argument, and an address only for an
            // expression that is a plain variable.
            if (!proc && target.builtin->wantsRefs)
                refs.push_back(a.kind == CommandArgNode::Kind::Expr && a.expr->kind == NodeKind::Var
                                   ? &variable(*a.expr)
                                   : nullptr);
        }
        line_ = n.line;
        return proc ? callProc(*proc, args) : callBuiltin(*target.builtin, args, refs);
    }
    default: unknownProcedure(n.name);
    }
}

Value Evaluator::callProc(const Proc& proc, std::vector<Value>& args) {
    // Procedures take exactly their declared parameter count; there are no defaults.
    if (args.size() != proc.paramTypes.size())
        raise("Wrong number of arguments on call to " + proc.name + ": " + std::to_string(args.size()) +
              " given, " + std::to_string(proc.paramTypes.size()) + " expected.");
    // Parameters fill the first slots in order, converted to their declared types; the remaining
    // slots are the body's locals.
    std::vector<Value> slots(std::size_t(proc.slotCount));
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string error;
        if (!convertForType(args[i], proc.paramTypes[i], slots[i], error))
            raise("Argument " + std::to_string(i + 1) + " of " + proc.name + " (\"$" + proc.paramNames[i] +
                  "\"): " + error);
    }
    // The body moves line_, so the caller's line is restored after the call for later messages.
    const int callerLine = line_;
    Value result;
    {
        FrameGuard guard(*this, slots.data(), &proc.sourceFile);
        const Flow f = exec(*proc.body);
        // A procedure without a return type yields None whatever it returns. Otherwise a returned
        // value is converted to the declared type, and falling off the end yields that type's zero
        // value.
        if (proc.returnType == Value::Type::None) {
            result = Value();
        } else if (f == Flow::Return) {
            std::string error;
            if (!convertForType(returnValue_, proc.returnType, result, error))
                raise("Return value of " + proc.name + ": " + error);
        } else {
            result = Value::zeroOf(proc.returnType);
        }
        // Cleared so that the returned value is not held past this call.
        returnValue_ = Value();
    }
    line_ = callerLine;
    return result;
}

Value Evaluator::callBuiltin(const Builtin& builtin, std::vector<Value>& args, std::vector<Value*>& refs) {
    const int count = int(args.size());
    // A negative maxArgs means there is no upper limit.
    if (count < builtin.minArgs || (builtin.maxArgs >= 0 && count > builtin.maxArgs))
        raise(std::string("Wrong number of arguments on call to ") + builtin.name + ".");
    // refs is padded with nulls so that a builtin can index it by argument position even when the
    // caller passed none, as callByName does.
    if (builtin.wantsRefs) refs.resize(args.size(), nullptr);
    Value result;
    BuiltinCall call{*this, args, refs, result};
    // The builtin writes its result through the reference in call and may raise from inside.
    builtin.fn(call);
    return result;
}

Value Evaluator::invokeCommand(const std::string& name, const std::vector<CommandArg>& args) {
    CommandHost* host = state_.host;
    // Without a host every command name is unknown; unknownProcedure throws.
    if (!host) unknownProcedure(name);
    CommandOutcome outcome = host->invoke(name, args, context());
    // A failed command has already reported why, so the script stops without a second message.
    if (!outcome.ok) stopSilently();
    return std::move(outcome.result);
}

// Builds a temporary unbound call node so that resolve can be reused; its target cache ends with
// the node. Builtins reached this way get no variable references.
Value Evaluator::callByName(const std::string& name, std::vector<Value> args, int line) {
    line_ = line;
    Node call(NodeKind::Call, line);
    call.name = name;
    const CallTarget target = resolve(call);
    switch (target.kind) {
    case CallTarget::Kind::Proc: return callProc(*target.proc, args);
    case CallTarget::Kind::Builtin: {
        std::vector<Value*> refs;
        return callBuiltin(*target.builtin, args, refs);
    }
    case CallTarget::Kind::Command: {
        std::vector<CommandArg> cargs;
        for (Value& v : args) {
            if (looksLikeFlag(v))
                cargs.push_back(CommandArg::makeFlag(v.stringRef().substr(1)));
            else
                cargs.push_back(CommandArg::makeValue(std::move(v)));
        }
        return invokeCommand(name, cargs);
    }
    default: unknownProcedure(name);
    }
}

}  // namespace loom::mel
