#pragma once
// Helpers of the exchange-format tests: a draft (an empty laid-out sheet and
// the document changes) with its read context, companion files in memory and
// the messages shown; fixture bytes, and compact views of sheet rows.

#include "base/messages.h"
#include "common/tolerance.h"
#include "shell/formats/exchangetext.h"
#include "shell/formats/filereaders.h"
#include "shell/document/sheetlayout.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace exchangetest {

struct Draft {
    explicit Draft(std::string path = "/d/file.txt") : scope(sink) { context.path = std::move(path); }
    base::RecordingSink sink;
    base::ScopedMessageSink scope;
    shell::DocumentDraft draft;
    shell::Sheet& sheet = draft.sheet;
    shell::exchange::MemoryFiles files;
    shell::ReadContext context{std::string(), &files, {}};
    int maxrow() const
    {
        int r = 0, c = 0;
        shell::boundgrid(sheet, r, c);
        return r;
    }
    int maxcol() const
    {
        int r = 0, c = 0;
        shell::boundgrid(sheet, r, c);
        return c;
    }
    std::string cell(int col, int row) const { return std::string(sheet.text(col, row)); }
    std::string name(int row) const { return cell(shell::kNameCol, row); }
    std::string colName(int col) const { return cell(col, shell::kNameRow); }
    // Cells first..last of a row joined by `sep`.
    std::string row(int r, int first, int last, const std::string& sep = ",") const
    {
        std::string out;
        for (int c = first; c <= last; ++c)
            out += (c > first ? sep : "") + cell(c, r);
        return out;
    }
};

// What a read reports: a failure's message, or the message shown when it
// does not apply (empty when none).
inline std::string messageOf(const Draft& d, const shell::ReadResult& r)
{
    if (r.status == shell::ReadStatus::NotApplicable)
        return d.sink.messages.empty() ? std::string() : d.sink.messages.back().second;
    return r.message;
}

inline std::string fixture(const std::string& name)
{
    std::ifstream in(testutil::dataPath("exchange/" + name), std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Non-comment lines of a fixture.
inline std::vector<std::string> fixtureLines(const std::string& name)
{
    std::vector<std::string> out;
    std::istringstream in(fixture(name));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            out.push_back(line);
    }
    return out;
}

} // namespace exchangetest
