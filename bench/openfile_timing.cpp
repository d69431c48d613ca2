// Opening one file as File > Open does, in a fresh process: the reader that
// the file's name and content choose, or, when none applies, the text
// import (its lines split as the import window does, then imported with the
// Tab separator and names both ways). Prints the outcome, the message and
// the seconds; run it under /usr/bin/time -v for the peak memory.
//   openfile_timing <file>

#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/textimport.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: openfile_timing <file>\n");
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const std::string path = argv[1];
    std::string bytes;
    if (shell::readDataFile(path, bytes) != shell::FileLoad::Ok) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    shell::Document doc;
    shell::ReadContext context;
    context.path = path;
    const shell::OpenResult r = shell::openDataFile(doc, path, bytes, context);
    std::string outcome = r.outcome == shell::OpenOutcome::Opened ? "opened" : "refused";
    std::string message = r.message;
    if (r.outcome == shell::OpenOutcome::TextImport) {
        const std::string text = base::decodeMoved(std::move(bytes));
        std::vector<std::string_view> lines;
        const bool split = shell::importLines(text, lines, message);
        const bool imported =
            split && shell::importText(doc, lines, shell::importLayout(1, 1), shell::FieldSeparator::Tab, message);
        outcome = imported ? "imported" : "import refused";
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %s%s%s; %.2f s\n", path.c_str(), outcome.c_str(), message.empty() ? "" : ": ", message.c_str(), s);
    return 0;
}
