/*
 * Starts the Qt application, prepares the program from the executable's folder with Qt dialogs,
 * shows Form1 and runs the event loop.
 */
#include "program.h"
#include "app/dialogs/qt_dialogs.h"
#include "app/windows/window_names.h"
#include "app/windows/windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    talvo::prepareProgram(QCoreApplication::applicationDirPath(), std::make_shared<talvo::QtDialogs>());
    talvo::windows().show(talvo::window::Form1);
    return app.exec();
}
