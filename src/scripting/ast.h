#pragma once
// The syntax tree of a script. Every node carries the 1-based line and column
// of the text it was read from, so the evaluator reports errors where the
// script has them.

#include "scripting/value.h"

#include <memory>
#include <string>
#include <vector>

namespace scripting {

struct Position {
    int line = 1;
    int column = 1;
};

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;
struct TypeRef;
// Types are shared: `a, b: array of real` and parameter groups name one type.
using TypeRefPtr = std::shared_ptr<const TypeRef>;

enum class ExprKind {
    Literal, // value
    Name,    // name
    Unary,   // op, operands[0]
    Binary,  // op, operands[0] and [1]
    Call,    // operands[0] the routine, then the arguments: f(a, b)
    Index,   // operands[0] the array or string, then the indices: a[i, j]
    Member,  // operands[0] the object, name the member: obj.member
    ArrayOf  // operands the elements: [a, b, c]
};

struct Expr {
    ExprKind kind = ExprKind::Literal;
    Position pos;
    Value value;      // Literal
    std::string name; // Name, Member
    Op op = Op::Add;  // Unary, Binary
    std::vector<ExprPtr> operands;
    int height = 1; // levels of this subtree, a leaf being 1
};

// A declared type: a simple type name, `array of T` or `array[l..h, ...] of T`.
struct TypeRef {
    enum class Kind { Simple, DynamicArray, StaticArray };
    Kind kind = Kind::Simple;
    Position pos;
    std::string name;                                // Simple: as written
    BaseType base = BaseType::Variant;               // Simple: what the name means
    std::vector<std::pair<ExprPtr, ExprPtr>> bounds; // StaticArray: low and high per dimension
    TypeRefPtr element;                              // arrays
};

enum class StmtKind {
    Assign,     // target := value
    Call,       // expr (a routine, a call or a member used as a statement)
    Compound,   // begin body end
    If,         // if expr then body[0] else elseBody[0]
    Case,       // case expr of branches else elseBody end
    For,        // for name := from to|downto to do body[0]
    While,      // while expr do body[0]
    Repeat,     // repeat body until expr
    TryExcept,  // try body except elseBody end
    TryFinally, // try body finally elseBody end
    Raise,      // raise [expr]
    Exit,
    Break,
    Continue
};

struct CaseLabel {
    ExprPtr low;
    ExprPtr high; // set for a range low..high
};

struct CaseBranch {
    Position pos;
    std::vector<CaseLabel> labels;
    StmtPtr body; // null for an empty statement
};

struct Stmt {
    StmtKind kind = StmtKind::Compound;
    Position pos;
    ExprPtr target;            // Assign
    ExprPtr expr;              // value, condition, selector, call, raised object
    std::string name;          // For: the control variable
    ExprPtr from, to;          // For
    bool downto = false;       // For
    std::vector<StmtPtr> body; // null entries are empty statements
    std::vector<StmtPtr> elseBody;
    bool hasElse = false; // If, Case: an else part was written
    std::vector<CaseBranch> branches;
};

struct ConstDecl {
    Position pos;
    std::string name;
    TypeRefPtr type; // optional
    ExprPtr value;
};

struct VarDecl {
    Position pos;
    std::vector<std::string> names;
    TypeRefPtr type; // optional: untyped variables start Unassigned
};

enum class ParamMode { Value, Var, Const };

struct Param {
    Position pos;
    std::string name;
    ParamMode mode = ParamMode::Value;
    TypeRefPtr type; // optional
};

struct Routine {
    Position pos;
    std::string name;
    bool isFunction = false;
    std::vector<Param> params;
    TypeRefPtr resultType; // optional
    std::vector<ConstDecl> consts;
    std::vector<VarDecl> vars;
    StmtPtr body; // Compound; null for an external routine
    bool isExternal = false;
    ExprPtr library;      // external: the library name
    ExprPtr externalName; // external ... name '...': optional
};

struct Program {
    std::string name; // program X; (empty when absent)
    std::vector<std::string> uses;
    std::vector<ConstDecl> consts;
    std::vector<VarDecl> vars;
    std::vector<Routine> routines;
    std::vector<StmtPtr> main; // the main block or the bare statement list
};

// A compact one-line form of the tree, for tests and diagnostics:
// (+ a (* b c)), (:= x 1), (if c (call f) else ...), strings in quotes.
std::string printExpr(const Expr& e);
std::string printStmt(const Stmt* s);
std::string printProgram(const Program& p);

} // namespace scripting
