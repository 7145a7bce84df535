#include "ui/form7.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    tintwell::ui::Form7 form7;
    form7.show();
    return QApplication::exec();
}
