#include "persist/clipformatfile.h"

#include "persist/filebytes.h"
#include "persist/savelock.h"

namespace tintwell::persist {

void readClipFormatText(std::string_view bytes, ClipTexts &texts)
{
    std::size_t position = 0;
    for (std::string &text : texts) {
        // A read at the end of the file fails, and that text keeps its value.
        if (position >= bytes.size())
            return;
        const std::size_t lineEnd = bytes.find_first_of("\r\n", position);
        if (lineEnd == std::string_view::npos) {
            text.assign(bytes.substr(position));
            position = bytes.size();
            continue;
        }
        text.assign(bytes.substr(position, lineEnd - position));
        // For "a", CR, LF, "b", lineEnd is 1 and the next line starts at 3; a lone CR or LF
        // advances by 1.
        const bool crLf =
                bytes[lineEnd] == '\r' && lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n';
        position = lineEnd + (crLf ? 2 : 1);
    }
}

std::string clipFormatText(const ClipTexts &texts)
{
    std::string bytes;
    for (const std::string &text : texts)
        bytes.append(text).append("\r\n");
    return bytes;
}

void loadClipFormat(const std::string &datPath, clip::ClipSettings &clip)
{
    std::string bytes;
    if (readFileBytes(datPath, bytes) == ReadResult::Read)
        readClipFormatText(bytes, clip.ClipFormat);
}

std::optional<SaveError> saveClipFormat(const std::string &datPath, const clip::ClipSettings &clip)
{
    return replaceFileBytes(datPath, clipFormatText(clip.ClipFormat), Durability::Synced);
}

std::optional<SaveError> saveClipFormat(const std::string &datPath, const clip::ClipSettings &clip,
                                        const ClipTexts &asLoaded)
{
    // The read and the replacement are one step for every other copy, as for the settings.
    const SaveLock lock(datPath);
    lock.tellWhenNotHeld(datPath);
    ClipTexts texts = clip.ClipFormat;
    std::string bytes;
    const bool read = readFileBytes(datPath, bytes) == ReadResult::Read;
    if (read)
        readClipFormatText(bytes, texts);
    // A file of four lines that this run did not change stays as it is; a missing or short one
    // is written whole.
    if (clip.ClipFormat == asLoaded && read && bytes == clipFormatText(texts))
        return std::nullopt;
    for (std::size_t line = 0; line < texts.size(); ++line) {
        if (clip.ClipFormat[line] != asLoaded[line])
            texts[line] = clip.ClipFormat[line];
    }
    return replaceFileBytes(datPath, clipFormatText(texts), Durability::Synced);
}

} // namespace tintwell::persist
