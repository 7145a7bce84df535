/*
 * Shows one MinimalWindow and runs Qt's event loop until it closes.
 */
#include "bench/startup/minimalwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    tintwell::bench::MinimalWindow window;
    window.show();
    return QApplication::exec();
}
