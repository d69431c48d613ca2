// The datum reader on any bytes (datum file and dictionary, split at the first NUL byte).
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/datumfile.h"

ORVO_FUZZ_TARGET(datum)
{
    // datum file \0 dictionary
    const std::string_view all = orvofuzz::bytesOf(data, size);
    const std::size_t cut = std::min(all.find('\0'), all.size());
    shell::exchange::MemoryFiles files;
    if (cut < all.size())
        files.files["fuzz.dct"] = std::string(all.substr(cut + 1));
    orvofuzz::Reading("fuzz.dat", &files)
        .read(&shell::datum::isbgdatumFile, &shell::datum::ReadBgDatumFile, all.substr(0, cut));
    return 0;
}
