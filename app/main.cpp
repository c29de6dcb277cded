/*
 * Starts the program. It builds the QApplication, moves into the program's folder and installs
 * fonts, translations, a clock-seeded random source and the dialog, launcher and page-output
 * services. Then it registers each window module, shows Form1 and runs the event loop until the
 * last window closes.
 */
#include "qt_dialogs.h"
#include "launcher.h"
#include "numeric.h"
#include "printer_output.h"
#include "startup.h"
#include "windows.h"

#include "editor/editor_windows.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/rule_views_stages.h"
#include "main_window/main_window_windows.h"
#include "students/students_windows.h"
#include "traffic/traffic_windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Data files are addressed relative to the program's own folder.
    talvo::enterProgramFolder(QCoreApplication::applicationDirPath());
    // The substitutions must be in place before any window measures or draws text, so they are
    // installed before the first window is registered or shown.
    talvo::installFontSubstitutions();
    talvo::installSpanishTranslations();
    talvo::RandomSource::instance().seedFromClock();
    talvo::setDialogs(std::make_shared<talvo::QtDialogs>());
    talvo::setLauncher(std::make_shared<talvo::ProcessLauncher>());
    talvo::setPageOutput(std::make_shared<talvo::PrinterOutput>());

    // Every window of the program is made known here.
    registerMainWindows();
    registerStudentsWindows();
    // The rule-view and output stages are added to this collection before
    // registerGreenhouseWindows receives it.
    GreenhouseStages greenhouseStages;
    addRuleViewStages(greenhouseStages);
    addOutputStages(greenhouseStages);
    registerGreenhouseWindows(greenhouseStages);
    registerTrafficWindows();
    registerEditorWindows();
    talvo::windows().show(talvo::window::Form1);
    return app.exec();
}
