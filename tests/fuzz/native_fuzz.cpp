// The native reader on any bytes; a document read is applied and written again.
#include "fuzztarget.h"

#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"

#include <string_view>

ORVO_FUZZ_TARGET(native)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The sniffer runs on every input, whatever it answers.
    shell::isorvofile(bytes);
    shell::Document doc;
    shell::ReadContext context;
    context.path = "fuzz.dat";
    const shell::OpenResult r = shell::openDataFile(doc, context.path, bytes, context);
    // openDataFile chooses the reader itself, so only a document that the native reader took is
    // written as native text and read back, into a draft of its own.
    if (r.outcome == shell::OpenOutcome::Opened && r.reader && r.reader->read == &shell::readorvofile) {
        const std::string text = shell::orvoText(doc);
        shell::DocumentDraft draft;
        shell::runReader(&shell::readorvofile, text, draft, context);
    }
    return 0;
}
