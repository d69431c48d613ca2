#pragma once
// The routines the script editor registers with its engine: one table in
// registration order with each routine's parameter count, result kind and
// handler. A row without a handler is not registered.

#include "scripting/engine.h"

#include <array>

class TscriptForm;

namespace scripting {

using FormHandler = void (*)(TscriptForm& form, CallContext& call);

struct RoutineRow {
    const char* name;
    int paramCount;
    ResultKind result;
    FormHandler handler;
};

inline constexpr int kRoutineCount = 61;
extern const std::array<RoutineRow, kRoutineCount> kRoutines;

// The output routines (text, graphic, table and sleep).
void textoutProc(TscriptForm& form, CallContext& call);
void cleartextProc(TscriptForm& form, CallContext& call);
void sleepProc(TscriptForm& form, CallContext& call);
void cleargraphicProc(TscriptForm& form, CallContext& call);
void redrawProc(TscriptForm& form, CallContext& call);
void savegraphicProc(TscriptForm& form, CallContext& call);
void setaxesProc(TscriptForm& form, CallContext& call);
void drawlineProc(TscriptForm& form, CallContext& call);
void drawpolylineProc(TscriptForm& form, CallContext& call);
void drawtextProc(TscriptForm& form, CallContext& call);
void drawpointsProc(TscriptForm& form, CallContext& call);
void drawconvexhullProc(TscriptForm& form, CallContext& call);
void drawsymbolsProc(TscriptForm& form, CallContext& call);
void drawmatrixProc(TscriptForm& form, CallContext& call);
void drawhistogramProc(TscriptForm& form, CallContext& call);
void drawbarsProc(TscriptForm& form, CallContext& call);
void drawboxplotProc(TscriptForm& form, CallContext& call);
void drawroseProc(TscriptForm& form, CallContext& call);
void drawellipseProc(TscriptForm& form, CallContext& call);
void drawrectangleProc(TscriptForm& form, CallContext& call);
void tablesizeProc(TscriptForm& form, CallContext& call);
void tableoutProc(TscriptForm& form, CallContext& call);

} // namespace scripting
