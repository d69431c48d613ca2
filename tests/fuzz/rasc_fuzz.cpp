// The RASC reader on any bytes (order, dictionary and depth files, split at NUL bytes); a set read is written again and read back.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/rascfile.h"

ORVO_FUZZ_TARGET(rasc)
{
    // order file \0 dictionary \0 depth file
    const std::string_view all = orvofuzz::bytesOf(data, size);
    std::string_view parts[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? std::min(all.find('\0', at), all.size()) : all.size();
        parts[i] = at <= all.size() ? all.substr(at, end - at) : std::string_view();
        at = end + 1;
    }
    shell::exchange::MemoryFiles files;
    files.files["fuzz.dic"] = std::string(parts[1]);
    files.files["fuzz.dep"] = std::string(parts[2]);
    orvofuzz::Reading r("fuzz.dat", &files);
    if (r.read(&shell::rasc::israscFile, &shell::rasc::readrascfile, parts[0])) {
        const auto texts = shell::rasc::rascTexts(r.draft.sheet);
        if (texts.error.empty()) {
            files.files["fuzz.dic"] = texts.dic;
            files.files["fuzz.dep"] = texts.dep;
            r.readBack(&shell::rasc::readrascfile, texts.dat);
        }
    }
    return 0;
}
