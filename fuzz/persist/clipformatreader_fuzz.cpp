// Arbitrary clip format file bytes: the four texts read hold no line end, and writing them
// back and reading again gives the same four texts.

#include "persist/clipformatfile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tintwell::persist;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    ClipTexts texts;
    readClipFormatText(bytes, texts);
    for (const std::string &text : texts) {
        if (text.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    ClipTexts again;
    readClipFormatText(clipFormatText(texts), again);
    if (again != texts)
        std::abort();
    return 0;
}
