#pragma once

#include <QApplication>

#include <memory>

namespace tintwell::app {

/// Makes the application, which connects to the display. Where no display can be reached Qt
/// would abort with several lines about platform plugins and a core dump; instead this prints
/// one line, "tintwell: cannot open the display: <why>", and ends the program with status 3.
/// What Qt says while it connects is held back and, once connected, passed on as usual.
std::unique_ptr<QApplication> connectToDisplay(int &argc, char **argv);

} // namespace tintwell::app
