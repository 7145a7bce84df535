#pragma once

#include <cstdio>
#include <string_view>

namespace tintwell::app {

/// Opens each of standard input, output and error that the program was started without on the
/// null device. Called first in main(): otherwise the first file or socket the program opens
/// takes the free number, and a colour printed on "standard output" would go into the X server
/// connection. Nothing on Windows, whose handles are not numbered that way.
void openClosedStandardStreams();

/// Writes all of `text` to `stream` and closes it: a full disk, a quota or a pipe closed on the
/// other end shows only at the flush or the close when the text fits the stream's buffer.
/// Returns 0 when all of it left the program, else the error number of the first failure.
int writeAndClose(std::FILE *stream, std::string_view text);

} // namespace tintwell::app
