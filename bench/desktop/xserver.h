#pragma once

#include "bench/desktop/childprocess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintwell::bench {

/// A private desktop for the benchmark: Xvfb on a free display with openbox managing it, and a
/// private home for the programs started on it, removed again at the end.
class XServer
{
public:
    /// Starts Xvfb (width x height, 24 bits, 96 dpi) and openbox with the given configuration.
    XServer(int width, int height, const std::string &openboxConfig);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &display() const { return m_display; }
    const std::filesystem::path &folder() const { return m_folder; }

    /// The environment of a program started on this display: its DISPLAY, the private home.
    std::vector<std::string> environment() const;

private:
    std::filesystem::path m_folder;
    std::string m_display;
    std::unique_ptr<ChildProcess> m_xvfb;
    std::unique_ptr<ChildProcess> m_openbox;
};

} // namespace tintwell::bench
