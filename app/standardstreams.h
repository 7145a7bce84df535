#pragma once

namespace tintwell::app {

/// Opens each of standard input, output and error that the program was started without on the
/// null device. Called first in main(): otherwise the first file or socket the program opens
/// takes the free number, and a colour printed on "standard output" would go into the X server
/// connection. Nothing on Windows, whose handles are not numbered that way.
void openClosedStandardStreams();

} // namespace tintwell::app
