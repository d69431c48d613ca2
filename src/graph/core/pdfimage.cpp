#include "graph/core/pdfimage.h"

#include "graph/core/output.h"

namespace graph {

// Until Matrix objects can be drawn, the object is a single white pixel, which
// keeps the numbering and cross-reference table of the document valid.
void pdfimageobject(grcontext&, PdfWriter& pdf)
{
    pdf.writeln("6 0 obj << /Type /XObject /Subtype /Image");
    pdf.writeln("/Width 1");
    pdf.writeln("/Height 1");
    pdf.writeln("/ColorSpace /DeviceRGB /BitsPerComponent 8");
    pdf.writeln("/Length 8 /Filter /ASCIIHexDecode >>");
    pdf.writeln("stream");
    pdf.writeln("FFFFFF> endstream endobj");
}

} // namespace graph
