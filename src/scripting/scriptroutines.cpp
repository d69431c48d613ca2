/*
 * Binds the routine names a script can call to the C++ code that carries them out. The table pairs
 * a name with a parameter count, a result kind and a handler, and all handlers share one
 * signature, so routines that need only the call are wrapped in an adapter. The handlers defined
 * here take their arguments from the call by position, counted from 0, convert them where the
 * window wants another type, and pass them on to the form's output window, or to the form itself
 * for sleep. They hold no state and catch nothing, so an exception from a conversion or from the
 * window goes on to whoever invoked the handler.
 */
#include "scripting/scriptroutines.h"

#include "graph/core/symbolnames.h"
#include "scripting/outputvalues.h"
#include "scripting/scriptarrays.h"
#include "scripting/scriptnumerics.h"
#include "scripting/scriptsheet.h"
#include "scripting/scriptform.h"
#include "scripting/scriptoutputform.h"

#include <algorithm>
#include <limits>

namespace scripting {

namespace {

constexpr ResultKind kNone = ResultKind::None;
constexpr ResultKind kInteger = ResultKind::Integer;
constexpr ResultKind kReal = ResultKind::Real;
constexpr ResultKind kString = ResultKind::String;
constexpr ResultKind kVariant = ResultKind::Variant;

// An integer argument within the range of int.
int intArg(const CallContext& call, std::size_t i)
{
    // Clamping comes before the cast because a bare cast would wrap: 4294967306 would turn into a
    // harmless-looking 10. Clamped, it becomes 2147483647, which the output window's own limits on
    // bins and table cells still refuse.
    return static_cast<int>(
        std::clamp<std::int64_t>(call.integer(i), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::uint32_t colourArg(const CallContext& call, std::size_t i)
{
    // The integer goes in as the script gave it, without the clamping of intArg, and comes back as
    // the ARGB value the window's drawing methods take.
    return inttocolor(call.integer(i));
}

TscriptoutputForm& out(TscriptForm& form)
{
    return form.output();
}

} // namespace

// A handler that needs nothing of the window.
template <void (*Handler)(CallContext&)>
void pure(TscriptForm&, CallContext& call)
{
    // Handler is a template argument, not a captured value, so each pure<&f> is a separate plain
    // function and its address fits the table's FormHandler column.
    Handler(call);
}

// In registration order.
const std::array<RoutineRow, kRoutineCount> kRoutines = {{
    {"textout", 1, kString, &textoutProc},
    {"cleartext", 0, kNone, &cleartextProc},
    {"sleep", 1, kNone, &sleepProc},
    {"cleargraphic", 0, kNone, &cleargraphicProc},
    {"redraw", 0, kNone, &redrawProc},
    {"savegraphic", 1, kNone, &savegraphicProc},
    {"setaxes", 4, kNone, &setaxesProc},
    {"drawline", 5, kNone, &drawlineProc},
    {"drawpolyline", 3, kNone, &drawpolylineProc},
    {"drawtext", 4, kNone, &drawtextProc},
    {"drawpoints", 3, kNone, &drawpointsProc},
    {"drawconvexhull", 3, kNone, &drawconvexhullProc},
    {"drawsymbols", 4, kNone, &drawsymbolsProc},
    {"drawmatrix", 2, kNone, &drawmatrixProc},
    {"drawhistogram", 4, kNone, &drawhistogramProc},
    {"drawbars", 2, kNone, &drawbarsProc},
    {"drawboxplot", 3, kNone, &drawboxplotProc},
    {"drawrose", 4, kNone, &drawroseProc},
    {"drawellipse", 6, kNone, &drawellipseProc},
    {"drawrectangle", 5, kNone, &drawrectangleProc},
    {"tablesize", 2, kNone, &tablesizeProc},
    {"tableout", 3, kNone, &tableoutProc},
    {"vector", 1, kVariant, &pure<&vectorProc>},
    {"array", 2, kVariant, &pure<&arrayProc>},
    {"nrows", 1, kInteger, &pure<&nrowsProc>},
    {"ncols", 1, kInteger, &pure<&ncolsProc>},
    {"row", 2, kVariant, &pure<&rowProc>},
    {"column", 2, kVariant, &pure<&columnProc>},
    {"mean", 1, kReal, &pure<&meanProc>},
    {"skew", 1, kReal, &pure<&skewProc>},
    {"kurtosis", 1, kReal, &pure<&kurtosisProc>},
    {"median", 1, kReal, &pure<&medianProc>},
    {"spreadsheet_array", 0, kVariant, &spreadsheet_arrayProc},
    {"spreadsheet_groups", 1, kVariant, &spreadsheet_groupsProc},
    {"spreadsheet_symbols", 0, kVariant, &spreadsheet_symbolsProc},
    {"spreadsheet_rowlabels", 0, kVariant, &spreadsheet_rowlabelsProc},
    {"spreadsheet_columnlabels", 0, kVariant, &spreadsheet_columnlabelsProc},
    {"spreadsheet_column", 1, kVariant, &spreadsheet_columnProc},
    {"spreadsheet_set", 3, kNone, &spreadsheet_setProc},
    {"arrabs", 1, kVariant, &pure<&arrabsProc>},
    {"arrcos", 1, kVariant, &pure<&arrcosProc>},
    {"arrsin", 1, kVariant, &pure<&arrsinProc>},
    {"arrtan", 1, kVariant, &pure<&arrtanProc>},
    {"arrsqrt", 1, kVariant, &pure<&arrsqrtProc>},
    {"arrln", 1, kVariant, &pure<&arrlnProc>},
    {"arrexp", 1, kVariant, &pure<&arrexpProc>},
    {"inv", 1, kVariant, &pure<&invProc>},
    {"arrmult", 2, kVariant, &pure<&arrmultProc>},
    {"svd", 1, kVariant, &pure<&svdProc>},
    {"eig", 1, kVariant, &pure<&eigProc>},
    {"cov", 1, kVariant, &pure<&covProc>},
    {"tan", 1, kReal, &pure<&tanProc>},
    {"arctan2", 2, kReal, &pure<&arctan2Proc>},
    {"fresnel", 1, kVariant, &pure<&fresnelProc>},
    {"normal", 2, kReal, &pure<&gaussProc>},
    {"gamma", 1, kReal, &pure<&gammaProc>},
    {"invnorm", 1, kReal, &pure<&invnormProc>},
    {"cumulnorm", 2, kReal, &pure<&cumulnormProc>},
    {"invchi2", 2, kReal, &pure<&invchi2Proc>},
    {"linfit", 2, kVariant, &pure<&linfitProc>},
    {"clickmenu", 1, kString, &clickmenuProc},
}};

void textoutProc(TscriptForm& form, CallContext& call)
{
    // The value is turned into text before the window is involved, so the window's budget charge
    // and its cutting of long lines apply to the finished text.
    out(form).textout(textoutLines(call.value(0), call.separator()));
}

void cleartextProc(TscriptForm& form, CallContext&)
{
    out(form).cleartext();
}

void sleepProc(TscriptForm& form, CallContext& call)
{
    // The wait belongs to the form, not to the output window, and the 64-bit argument reaches it
    // unclamped.
    form.sleepFor(call.integer(0));
}

void cleargraphicProc(TscriptForm& form, CallContext&)
{
    out(form).cleargraphic();
}

// The drawing routines only add objects, so a script calls this to see them before the run ends.
// It rescales both axes to the objects, so ranges given earlier to setaxes do not hold for this
// drawing.
void redrawProc(TscriptForm& form, CallContext&)
{
    out(form).redrawgraphic();
}

void savegraphicProc(TscriptForm& form, CallContext& call)
{
    // An unknown extension or a bitmap that cannot be written throws in the window and is not
    // caught here.
    out(form).savegraphic(call.string(0));
}

void setaxesProc(TscriptForm& form, CallContext& call)
{
    // The order is x1, x2, y1, y2, not the x1, y1, x2, y2 of drawline and drawrectangle:
    // setaxes(0, 10, -1, 1) shows x from 0 to 10 and y from -1 to 1.
    out(form).setaxes(call.real(0), call.real(1), call.real(2), call.real(3));
}

void drawlineProc(TscriptForm& form, CallContext& call)
{
    out(form).drawline(call.real(0), call.real(1), call.real(2), call.real(3), colourArg(call, 4));
}

void drawpolylineProc(TscriptForm& form, CallContext& call)
{
    // The coordinates stay script values, and the window reads their elements itself, which is why
    // it is given the separator too.
    out(form).drawpolyline(call.value(0), call.value(1), colourArg(call, 2), call.separator());
}

void drawtextProc(TscriptForm& form, CallContext& call)
{
    out(form).drawtext(call.real(0), call.real(1), call.string(2), colourArg(call, 3));
}

void drawpointsProc(TscriptForm& form, CallContext& call)
{
    out(form).drawpoints(call.value(0), call.value(1), colourArg(call, 2), call.separator());
}

void drawconvexhullProc(TscriptForm& form, CallContext& call)
{
    out(form).drawconvexhull(call.value(0), call.value(1), colourArg(call, 2), call.separator());
}

void drawsymbolsProc(TscriptForm& form, CallContext& call)
{
    const std::string name = graph::symbolname(intArg(call, 3));
    // Scripts choose a symbol by number while the window wants its name. A number without a name
    // ends the call here, before the coordinates and the colour are read, and nothing is drawn.
    if (name.empty())
        return;
    out(form).drawsymbols(call.value(0), call.value(1), colourArg(call, 2), name, call.separator());
}

void drawmatrixProc(TscriptForm& form, CallContext& call)
{
    const TarrayDD a = matrixArgument(call.value(0), call.separator());
    // The matrix is 1-based with an unused index 0, so each length is one more than the count: a 3
    // by 4 matrix has length 4 and row length 5, and is passed as m = 3, n = 4.
    out(form).drawmatrix(a, static_cast<int>(a.length() - 1), static_cast<int>(a.rowlength() - 1), call.boolean(1));
}

void drawhistogramProc(TscriptForm& form, CallContext& call)
{
    out(form).drawhistogram(dataVector(call.value(0), call.separator()), intArg(call, 1), colourArg(call, 2),
                            call.boolean(3));
}

void drawbarsProc(TscriptForm& form, CallContext& call)
{
    out(form).drawbars(dataVector(call.value(0), call.separator()), colourArg(call, 1));
}

void drawboxplotProc(TscriptForm& form, CallContext& call)
{
    out(form).drawboxplot(dataVector(call.value(0), call.separator()), static_cast<double>(call.integer(1)),
                          call.boolean(2));
}

void drawroseProc(TscriptForm& form, CallContext& call)
{
    // There is no colour argument as in drawhistogram, so the two flags follow the bin count
    // directly: equal area first, then kde.
    out(form).drawrose(dataVector(call.value(0), call.separator()), intArg(call, 1), call.boolean(2), call.boolean(3));
}

void drawellipseProc(TscriptForm& form, CallContext& call)
{
    out(form).drawellipse(call.real(0), call.real(1), call.real(2), call.real(3), call.real(4), colourArg(call, 5));
}

void drawrectangleProc(TscriptForm& form, CallContext& call)
{
    out(form).drawrectangle(call.real(0), call.real(1), call.real(2), call.real(3), colourArg(call, 4));
}

void tablesizeProc(TscriptForm& form, CallContext& call)
{
    out(form).tablesize(intArg(call, 0), intArg(call, 1));
}

void tableoutProc(TscriptForm& form, CallContext& call)
{
    // Row and column count from 0, and the table grows to hold the cell. An index below 0 or
    // beyond the table's limits throws in the window, also after clamping.
    out(form).tableout(intArg(call, 0), intArg(call, 1), call.string(2));
}

} // namespace scripting
