#pragma once
// The script routines of statistics, element-wise functions, matrix algebra,
// distribution functions, random numbers and the straight-line fit. Missing
// values (2147483647) never enter arithmetic: statistics skip them, the
// element-wise functions keep them, the matrix algebra refuses them. An
// undefined result is the missing value, never a NaN. A routine that sets no
// result gives the script Unassigned.

#include "scripting/engine.h"

namespace scripting {

// inv of a matrix that is not square stops the script; the message goes on
// with the argument's rows and columns.
inline constexpr const char* kInvNotSquare = "inv needs a square matrix";
inline constexpr const char* kInvRowsDiffer = "inv needs a square matrix: the rows differ in length";

void meanProc(CallContext& call);
void medianProc(CallContext& call);
void skewProc(CallContext& call);
void kurtosisProc(CallContext& call);
void arrabsProc(CallContext& call);
void arrcosProc(CallContext& call);
void arrsinProc(CallContext& call);
void arrtanProc(CallContext& call);
void arrsqrtProc(CallContext& call);
void arrlnProc(CallContext& call);
void arrexpProc(CallContext& call);
void invProc(CallContext& call);
void arrmultProc(CallContext& call);
void svdProc(CallContext& call);
void eigProc(CallContext& call);
void covProc(CallContext& call);
void tanProc(CallContext& call);
void arctan2Proc(CallContext& call);
void fresnelProc(CallContext& call);
// normal and gamma draw from the shared generator, refused with the kit's
// text while a task holds it.
void gaussProc(CallContext& call);
void gammaProc(CallContext& call);
void invnormProc(CallContext& call);
void cumulnormProc(CallContext& call);
void invchi2Proc(CallContext& call);
void linfitProc(CallContext& call);

} // namespace scripting
