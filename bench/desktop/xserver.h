#pragma once

#include "bench/desktop/childprocess.h"
#include "testsupport/desktops/xorgdummyconfig.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintwell::bench {

using desktops::Monitor;

/// A private desktop for the benchmark: an X server on a free display with openbox managing it,
/// and a private home for the programs started on it, removed again at the end.
///
/// One monitor is an Xvfb. Several are a real Xorg with the dummy video driver, one RandR output
/// each, so Qt sees one screen per monitor (an Xvfb has one RandR output however it is set up).
/// Xorg runs as the user who runs the benchmark, with its configuration and log in the private
/// folder; it opens no console and takes no input device of the machine.
class XServer
{
public:
    /// Starts Xvfb (width x height, 24 bits, 96 dpi) and openbox with the given configuration.
    XServer(int width, int height, const std::string &openboxConfig);
    /// Starts Xorg with the monitors side by side, from left to right, the first one primary.
    /// Throws, saying what is missing, where Xorg or its dummy driver is not installed.
    XServer(const std::vector<Monitor> &monitors, const std::string &openboxConfig);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &display() const { return m_display; }
    const std::filesystem::path &folder() const { return m_folder.path; }

    /// The environment of a program started on this display: its DISPLAY, the private home.
    std::vector<std::string> environment() const;

private:
    /// Made first and removed last, also when a constructor throws.
    struct Folder
    {
        Folder();
        ~Folder();
        Folder(const Folder &) = delete;
        Folder &operator=(const Folder &) = delete;
        std::filesystem::path path;
    };

    /// Starts the server, which writes its display number to the descriptor after -displayfd.
    void startServer(std::vector<std::string> argv, const std::string &name);
    void startWindowManager(const std::string &openboxConfig);

    Folder m_folder;
    std::string m_display;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_openbox;
};

} // namespace tintwell::bench
