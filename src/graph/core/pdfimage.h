#pragma once
// The PDF image object 6 of a graph that holds a Matrix object.

#include "graph/core/grcontext.h"

namespace graph {

class PdfWriter;

// Writes the image object of the first Matrix object of the list (object 6),
// which the Matrix drawer places with "/Im1 Do".
void pdfimageobject(grcontext& g, PdfWriter& pdf);

} // namespace graph
